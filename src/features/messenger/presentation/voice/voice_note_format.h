#pragma once

// What every voice note is recorded as (MPEG-4 audio).
struct VoiceNoteFormat {
    int bitRate = 128000;
    int sampleRate = 44100;
    int channels = 2;
    bool automaticGainControl = false;
    bool echoCancellation = false;
    bool noiseSuppression = false;
    bool pauseOnInterruption = true;
};
