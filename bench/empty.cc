// tavimor-bench-empty: a program that does nothing, linked statically like the command-line
// host: what any process costs on this machine, the floor for a whole `tavimor WORD`.
int main() { return 0; }
