/*
 * Defines QVUI_TEST_MAIN, the main() each test file ends with. It points HOME and the XDG
 * configuration and cache variables at a fresh temporary folder, selects the media backend, then
 * builds the QApplication named qvplayer and runs the test class through QTest::qExec. The
 * temporary folder is removed when main returns.
 */
#pragma once

// main() for the desktop-program tests: a private home with its own configuration and cache
// folders, so nothing of the developer's is read or touched.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "ui/WindowsMediaPlayer.h"

// The variables are set and SelectMediaBackend is called before QApplication is constructed, so
// both are in place when the application starts; if the temporary folder cannot be made, the run
// ends with exit code 1.
#define QVUI_TEST_MAIN(TestClass)                                               \
    int main(int argc, char* argv[]) {                                          \
        QTemporaryDir home;                                                     \
        if (!home.isValid()) {                                                  \
            return 1;                                                           \
        }                                                                       \
        for (const char* sub : {"config", "cache"}) {                           \
            QDir(home.path()).mkpath(QLatin1String(sub));                       \
        }                                                                       \
        qputenv("HOME", QFile::encodeName(home.path()));                        \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config"))); \
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));   \
        qvplayer::ui::SelectMediaBackend();                                     \
        QApplication app(argc, argv);                                           \
        QApplication::setApplicationName(QStringLiteral("qvplayer"));           \
        TestClass test;                                                         \
        return QTest::qExec(&test, argc, argv);                                 \
    }
