// Writes a two-command RIP file with the installed library.

#include <cstdio>

#include "mosslet/rip/command_encoder.h"
#include "mosslet/rip/meganum.h"
#include "mosslet/rip/save_object.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  mosslet::rip::SaveObject save;
  if (!save.Create(argv[1], 72)) return 1;
  mosslet::rip::CommandText text;
  mosslet::rip::EncodeBar({0, 0, 639, 349}, text);
  save.WriteCommand(text);
  // The number 35 becomes "0Z", so this command is "|X0Z10".
  save.WriteText("|X" + mosslet::rip::FormatMegaNum(36, 35, 2) + "10");
  save.Close();
  // Status is read after Close because buffered bytes are still written there and can fail.
  return save.Status() == 0 ? 0 : 1;
}
