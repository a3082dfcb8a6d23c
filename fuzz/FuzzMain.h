#pragma once
// Shared set-up of the fuzz targets: a GUI application on the offscreen platform (text measurement
// needs fonts), created once before the first input.
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

inline void FuzzInitApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
