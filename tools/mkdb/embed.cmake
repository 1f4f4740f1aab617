# Writes OUT, a C++ source holding the texts of VERBS and DIRECT as the built-in defaults.
file(READ "${VERBS}" verbs)
file(READ "${DIRECT}" direct)
file(WRITE "${OUT}" "// Generated from data/ by tools/mkdb/embed.cmake; do not edit.\n"
  "#include \"tools/mkdb/embedded_data.h\"\n"
  "namespace tavimor::mkdb {\n"
  "const char* const kEmbeddedIrregularVerbs = R\"TAVIMORDATA(${verbs})TAVIMORDATA\";\n"
  "const char* const kEmbeddedDirectEntries = R\"TAVIMORDATA(${direct})TAVIMORDATA\";\n"
  "}  // namespace tavimor::mkdb\n")
