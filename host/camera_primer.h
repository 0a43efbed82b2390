#pragma once

// Opens the first camera and closes it again at once, so that the system registers its use.
class CameraPrimer {
public:
    virtual ~CameraPrimer() = default;

    // Never fails: a camera that cannot be opened is only logged.
    virtual void primeFirstCamera();
};
