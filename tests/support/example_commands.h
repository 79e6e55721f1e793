#pragma once
// The worked example's command texts: opening commands, a colour, a fill, a
// bar, a line, a pixel, a text with characters to escape, a scene name long
// enough to wrap, and the closing commands. The writer's tests lay them out
// and the reader's tests read them back.

#include <string>
#include <vector>

namespace mosslet::testing {

inline const std::vector<std::string> kWorkedCommands = {"|*",
                                                         "|1K",
                                                         "|c0F",
                                                         "|S010F",
                                                         "|B00001J0K",
                                                         "|L0A0A2S0A",
                                                         "|X1010",
                                                         "|THello|World!",
                                                         "|1R00000000SCENE.RIP",
                                                         "|#",
                                                         "|#",
                                                         "|#"};

}  // namespace mosslet::testing
