#pragma once
// Small helpers shared by the test programs.
#include <QString>

#ifndef DORRIMAL_TEST_DATA
#define DORRIMAL_TEST_DATA "."
#endif

namespace testsupport {

// Folder of checked-in fixtures for the running test program (tests/<folder>/data).
inline QString DataPath(const QString& name)
{
    return QStringLiteral(DORRIMAL_TEST_DATA "/") + name;
}

} // namespace testsupport
