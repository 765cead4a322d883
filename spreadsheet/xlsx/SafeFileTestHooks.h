// Where the tests step into the last moments of a save to a file. The program
// defines none of these functions: they are declared weak, so in the program
// each is a null address and the save runs as it is. The tests link in a
// definition of their own (tests/support/TestHooks.cpp).
#pragma once

#include <string>

namespace spreadsheet::xlsx::testhooks {

// Called once the complete file has its temporary name beside the target,
// just before that name replaces the target (or, without overwrite, is
// placed under the target's name).
[[gnu::weak]] void TempNameComplete(const std::string& tempName);
// True: the target's file system is taken as one with neither a rename that
// refuses to replace nor hard links, where only a plain rename works.
[[gnu::weak]] bool PlainRenameOnly();
// Called without overwrite once the complete unnamed file has been linked
// under the target's name, just before it is closed.
[[gnu::weak]] void TargetLinked(const std::string& target);
// An errno with which that close is taken to have failed (after it closed the
// file), or 0.
[[gnu::weak]] int CloseError();

}  // namespace spreadsheet::xlsx::testhooks
