// The dialog seam and the application-wide error dialog.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "DbError.h"
#include "ErrorDialog.h"
#include "FakeDialogs.h"
#include "QtApp.h"

namespace {

using nfe::test::TFakeDialogs;

TEST(Dialogs, CalendarKeepsTheLastChosenDateAndCancelLeavesIt) {
    TFakeDialogs fake;
    platform::TCalendarDialog dialog;
    dialog.OKCaption = "&OK";
    dialog.CancelCaption = "Cancelar";
    dialog.Date = 46060;
    fake.Dates = {46100.0, std::nullopt};

    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Date, 46100.0);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Date, 46100.0);
    ASSERT_EQ(fake.CalendarRequests.size(), 2u);
    EXPECT_EQ(fake.CalendarRequests[0].Date, 46060.0);
    EXPECT_EQ(fake.CalendarRequests[1].Date, 46100.0);
    EXPECT_EQ(fake.CalendarRequests[0].OKCaption, "&OK");
    EXPECT_EQ(fake.CalendarRequests[0].CancelCaption, "Cancelar");
}

TEST(Dialogs, FolderChoiceAndCancel) {
    TFakeDialogs fake;
    fake.Directories = {"/tmp/notas"};
    platform::TSelectDirectoryDialog dialog;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/notas");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/notas");
}

TEST(Dialogs, FakeIsRemovedWithItsScope) {
    platform::IDialogs* before = &platform::Dialogs();
    {
        TFakeDialogs fake;
        EXPECT_EQ(&platform::Dialogs(), &fake);
        platform::ShowMessage("Processamento concluído!");
        EXPECT_EQ(fake.Messages, std::vector<std::string>{"Processamento concluído!"});
    }
    EXPECT_EQ(&platform::Dialogs(), before);
}

TEST(ErrorDialog, ErrorEscapingAHandlerShowsItsMessage) {
    nfe::test::EnsureQtApp();
    TFakeDialogs fake;
    QPushButton button;
    bool after = false;
    QObject::connect(&button, &QPushButton::clicked,
                     platform::Guarded([] { throw platform::EDatabaseError("Table unknown; X"); }));
    QObject::connect(&button, &QPushButton::clicked, [&] { after = true; });
    button.click();
    EXPECT_EQ(fake.Errors, std::vector<std::string>{"Table unknown; X"});
    EXPECT_TRUE(after);  // the program goes on

    platform::RunGuarded([] { throw std::runtime_error("falhou"); });
    EXPECT_EQ(fake.Errors.back(), "falhou");
    EXPECT_TRUE(fake.Messages.empty());
}

TEST(WaitCursor, NestsAndIsRestoredWhenAnErrorEscapes) {
    nfe::test::EnsureQtApp();
    EXPECT_THROW(
        {
            platform::TWaitCursor fora;
            {
                platform::TWaitCursor dentro;
                EXPECT_TRUE(nfe::test::WaitCursorShown());
            }
            EXPECT_TRUE(nfe::test::WaitCursorShown());
            throw std::runtime_error("falhou");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
