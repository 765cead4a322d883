// Where the tests step into the temporary files. The program defines none of
// these functions: they are declared weak, so in the program each is a null
// address and the files are made and written as they are. The tests link in a
// definition of their own (tests/support/TestHooks.cpp).
#pragma once

namespace spreadsheet::model::testhooks {

// True: OpenUnnamedFile answers as a file system that refuses unnamed files,
// so the named roads are taken.
[[gnu::weak]] bool RefuseUnnamedFiles();
// An errno with which every write to a temporary file fails (ENOSPC: the
// temporary folder is full), or 0.
[[gnu::weak]] int TempFileWriteError();

}  // namespace spreadsheet::model::testhooks
