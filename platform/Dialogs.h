// The one seam for every modal interaction of the program: the message box, the
// application's default error dialog, the select-directory dialog and the calendar
// dialog. Forms call these instead of Qt's dialogs, so tests install a fake
// (see tests/support/FakeDialogs.h) that records what was shown and answers from a
// script, and the GUI runs headless. Beside them, the wait cursor that a long run
// on the GUI thread shows while it holds the user waiting.
#pragma once

#include <optional>
#include <string>

#include "RunTime.h"

namespace platform {

struct TCalendarRequest {
    std::string OKCaption;
    std::string CancelCaption;
    runtime::TDateTime Date = 0;  // the date shown first
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The application's default error dialog, showing an error's message.
    virtual void ShowError(const std::string& message) = 0;
    // Folder choice; nullopt when cancelled.
    virtual std::optional<std::string> SelectDirectory(const std::string& title,
                                                       const std::string& initialDir) = 0;
    // Calendar choice; nullopt when cancelled. Qt's shows a date field above the
    // calendar, writing its year in four digits, and returns the date the field
    // reads when it is confirmed (Enter in it, or OK): a date in the short date
    // format; a day and a month, of the year the calendar shows then; or a day
    // alone, of the month it shows then; any other text keeps the dialog open,
    // selected. A day picked on the calendar goes into the field; activated (a
    // double click, Enter on the days), it is returned. Paging from the
    // calendar's header (its arrows, its month menu, its year box once closed)
    // leaves the keyboard where it was, in the field or on the days. Enter in the
    // year box sets the year shown and Esc there keeps it; a click beside it sets
    // the year and closes the box, and the keyboard goes back where it was. That
    // click does nothing else (a day clicked then is not picked) unless it is on
    // a button, which acts as well; nothing else in the year box closes the
    // dialog.
    virtual std::optional<runtime::TDateTime> ExecuteCalendar(const TCalendarRequest& request) = 0;
};

// The dialogs in force: the Qt ones unless a replacement is installed.
IDialogs& Dialogs();
// Installs a replacement (nullptr restores the Qt dialogs); returns the previous one.
IDialogs* SetDialogs(IDialogs* dialogs);

// Installs a replacement for the lifetime of the guard.
class TScopedDialogs {
public:
    explicit TScopedDialogs(IDialogs& d) : FPrevious(SetDialogs(&d)) {}
    ~TScopedDialogs() { SetDialogs(FPrevious); }
    TScopedDialogs(const TScopedDialogs&) = delete;
    TScopedDialogs& operator=(const TScopedDialogs&) = delete;

private:
    IDialogs* FPrevious;
};

// Delphi-style shorthand for Dialogs().ShowMessage.
inline void ShowMessage(const std::string& text) { Dialogs().ShowMessage(text); }

// The select-directory dialog component of a form.
class TSelectDirectoryDialog {
public:
    std::string Title;
    std::string InitialDir;
    std::string FileName;  // the chosen folder after a confirmed Execute
    bool Execute();
};

// The calendar dialog component of a form: keeps the last chosen date.
class TCalendarDialog {
public:
    std::string OKCaption = "&OK";
    std::string CancelCaption = "Cancel";
    runtime::TDateTime Date = 0;
    bool Execute();
};

// The wait cursor over every window for the life of the object, for a run that
// holds the GUI thread (no events are processed meanwhile, so this is the only
// sign of work). Restored on every way out, also when an error escapes, so a
// message or error dialog shown after the run has the normal cursor; objects nest.
// Without a GUI application (a benchmark) it does nothing.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FShown;
};

}  // namespace platform
