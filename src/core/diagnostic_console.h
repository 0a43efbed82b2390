#pragma once

#include <QString>

#include <functional>

// The bracketed diagnostic lines ("[CALL][UI] ...") that are written whether or not the
// request logger is on. They never carry a token or a raw server payload.
class DiagnosticConsole {
public:
    static void writeLine(const QString& line);
    // Where lines go: standard output unless a test captures them (an empty sink restores it).
    static void setSink(std::function<void(const QString&)> sink);
};
