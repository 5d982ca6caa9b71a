#pragma once
// A started-up AppState on a fresh data directory, and the GUI application
// object that fonts and rasters need.

#include "app/startup.h"
#include "storage/data_dir.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace zelvor::test {

inline void ensure_app_test_application()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

class StartedState : public testing::Test {
protected:
    void SetUp() override
    {
        ensure_app_test_application();
        QDir(base.path()).mkdir("program");
        state = start_up(make_data_paths(base.file("data"), base.file("program")));
    }

    TempDataDir base;
    AppState state;
};

}  // namespace zelvor::test
