#pragma once

#include <QTest>

// Tests wait for a state, never for a time: on a machine loaded many times over (a parallel
// build, the whole suite at once) the state may take far longer than usual to come, and a test
// that passes never waits its bound out. So every wait that expects to succeed is bounded long.
// (A failing QTRY_ waits twice its bound again to report how long it would have taken.)
namespace VelmorTest {
inline constexpr int patienceMs = 30'000;
}

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, VelmorTest::patienceMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, VelmorTest::patienceMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, VelmorTest::patienceMs)
