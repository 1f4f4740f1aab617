# Writes OUT, a C++ source holding the texts of VERBS, DIRECT and FORMS as the built-in defaults.
file(READ "${VERBS}" verbs)
file(READ "${DIRECT}" direct)
file(READ "${FORMS}" forms)
file(WRITE "${OUT}" "// Generated from data/ by tools/mkdb/embed.cmake; do not edit.\n"
  "#include \"tools/mkdb/embedded_data.h\"\n"
  "namespace tavimor::mkdb {\n"
  "const char* const kEmbeddedIrregularVerbs = R\"TAVIMORDATA(${verbs})TAVIMORDATA\";\n"
  "const char* const kEmbeddedDirectEntries = R\"TAVIMORDATA(${direct})TAVIMORDATA\";\n"
  "const char* const kEmbeddedInflectionForms = R\"TAVIMORDATA(${forms})TAVIMORDATA\";\n"
  "}  // namespace tavimor::mkdb\n")
