// A stand-in for every modal dialog of the program: installed for its lifetime,
// it records what the program showed and answers from a script, so GUI tests run
// headless and never block.
//
//   TFakeDialogs dialogs;
//   dialogs.Directories.push_back("/tmp/notas");      // next folder choice
//   dialogs.Dates.push_back(EncodeDate(2026, 2, 7));  // next calendar choice
//   ... run a handler ...
//   EXPECT_EQ(dialogs.Messages, std::vector<std::string>{"Processamento concluído!"});
//
// A choice with no scripted answer left (or a nullopt one) is a cancel. Every
// dialog shown while the wait cursor was up is counted: a run's messages come
// after its cursor is gone.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QCursor>
#include <QGuiApplication>

#include "Dialogs.h"

namespace nfe::test {

// Whether the wait cursor is up over the application now.
inline bool WaitCursorShown() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

class TFakeDialogs : public platform::IDialogs {
public:
    TFakeDialogs() : FPrevious(platform::SetDialogs(this)) {}
    ~TFakeDialogs() override { platform::SetDialogs(FPrevious); }
    TFakeDialogs(const TFakeDialogs&) = delete;
    TFakeDialogs& operator=(const TFakeDialogs&) = delete;

    // What was shown, in order.
    std::vector<std::string> Messages;  // message boxes
    std::vector<std::string> Errors;    // the default error dialog
    std::vector<platform::TCalendarRequest> CalendarRequests;
    std::vector<std::string> DirectoryTitles;
    int ShownUnderWaitCursor = 0;

    // Scripted answers, taken from the front.
    std::deque<std::optional<std::string>> Directories;
    std::deque<std::optional<runtime::TDateTime>> Dates;

    void ShowMessage(const std::string& text) override {
        Shown();
        Messages.push_back(text);
    }
    void ShowError(const std::string& message) override {
        Shown();
        Errors.push_back(message);
    }
    std::optional<std::string> SelectDirectory(const std::string& title, const std::string&) override {
        Shown();
        DirectoryTitles.push_back(title);
        return Take(Directories);
    }
    std::optional<runtime::TDateTime> ExecuteCalendar(const platform::TCalendarRequest& request) override {
        Shown();
        CalendarRequests.push_back(request);
        return Take(Dates);
    }

private:
    void Shown() {
        if (WaitCursorShown()) ++ShownUnderWaitCursor;
    }
    template <class T>
    static std::optional<T> Take(std::deque<std::optional<T>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    platform::IDialogs* FPrevious;
};

}  // namespace nfe::test
