/*
 * Lets callers get the local engine through the RtcEngineFactory interface.
 */
#pragma once

#include "core/rtc/rtc_engine.h"

// Makes LocalRtcEngine instances.
class LocalRtcEngineFactory : public RtcEngineFactory {
public:
    std::shared_ptr<RtcEngine> createRtcEngine() override;
};
