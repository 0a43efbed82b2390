#pragma once

#include <QByteArray>

// A 4×4 GIF of three frames (red, blue, green), 20 ms each, looping for ever.
inline QByteArray animatedGif()
{
    return QByteArray::fromHex(
        "47494638396104000400f00000ff000000000021f904000200000021ff0b4e45545343415045322e3003010000002c"
        "0000000004000400000204848f09050021f90400020000002c0000000004000400800000ff0000000204848f090500"
        "21f90400020000002c00000000040004008000ff000000000204848f0905003b");
}

// A GIF whose canvas is `width` × `height` while each of its `frames` is one pixel, 100 ms
// each, looping: small in bytes, costly to play wherever frames are composed at the canvas.
inline QByteArray hugeCanvasGif(int width, int height, int frames)
{
    const auto word = [](int value) { return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff); };
    QByteArray gif = "GIF89a" + word(width) + word(height);
    gif += QByteArray::fromHex("800000ff00000000ff");  // two colours: red, blue
    gif += QByteArray::fromHex("21ff0b4e45545343415045322e300301000000");
    for (int i = 0; i < frames; ++i) {
        gif += QByteArray::fromHex("21f904000a000000");
        gif += "\x2c" + word(i % width) + word(i % height) + word(1) + word(1) + QByteArray(1, '\0');
        gif += QByteArray::fromHex("0202440100");
    }
    return gif + ';';
}
