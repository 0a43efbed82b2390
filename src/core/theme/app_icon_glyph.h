#pragma once

// The line icons the screens draw; AppIcon renders them in any colour and size.
enum class AppIconGlyph {
    sun,
    monitor,
    moon,
    globe,
    server,
    shield,
    bolt,
    people,
    mail,
    lock,
    eye,
    eyeOff,
    arrowForward,
    arrowBack,
    check,
    person,
    badge,
    phone,
    keypad,
    login,
    personAdd,
    expandMore,
    info,
};
