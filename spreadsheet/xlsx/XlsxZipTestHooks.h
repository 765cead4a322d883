// Where the tests step into the zipping of a package (XlsxZip.cpp). The
// program defines none of these functions: they are declared weak, so in the
// program each is a null address and the package is zipped as it is. The
// tests link in a definition of their own (tests/support/TestHooks.cpp).
#pragma once

namespace spreadsheet::xlsx::testhooks {

// True: the entry just added to the package is given a compression method
// libzip does not know, so the package fails inside libzip.
[[gnu::weak]] bool ZipEntryFails();

}  // namespace spreadsheet::xlsx::testhooks
