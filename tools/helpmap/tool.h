// The command line of tavimor-helpmap, callable from tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavimor::helpmap {

// tavimor-helpmap IN.HLP OUT.HLP NUMBER=TOPIC...: writes OUT.HLP, a copy of IN.HLP whose
// context map opens each named topic at its number (OUT may be IN). Returns the exit status:
// 0 success, 2 bad options, an unreadable file or a topic that the file lacks.
int RunHelpmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tavimor::helpmap
