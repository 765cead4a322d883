// Where the tests step into the last moments of a save to a file and into the
// zipping of its package. The program defines none of these functions: they
// are declared weak, so in the program each is a null address and the save
// runs as it is. The tests link in a definition of their own
// (tests/support/TestHooks.cpp).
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
// True: the entry just added to the package is given a compression method
// libzip does not know, so the package fails inside libzip (XlsxZip.cpp).
[[gnu::weak]] bool ZipEntryFails();

}  // namespace spreadsheet::xlsx::testhooks
