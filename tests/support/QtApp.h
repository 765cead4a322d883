// The one application object a GUI test needs before it creates widgets; call
// EnsureQtApp() first in a test (ctest runs the tests with QT_QPA_PLATFORM=offscreen).
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>

namespace nfe::test {

inline QApplication& EnsureQtApp() {
    // The application goes when the test run ends, before the process's static
    // destructors: Qt's input devices and the like must not outlive it.
    struct TQtAppEnvironment : ::testing::Environment {
        QApplication* App = nullptr;
        void TearDown() override {
            delete App;
            App = nullptr;
        }
    };
    static TQtAppEnvironment* environment = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "nfe-tests";
        static char* argv[] = {name, nullptr};
        auto* env = new TQtAppEnvironment;
        env->App = new QApplication(argc, argv);
        ::testing::AddGlobalTestEnvironment(env);  // gtest owns it
        return env;
    }();
    return *environment->App;
}

}  // namespace nfe::test
