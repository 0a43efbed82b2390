/*
 * Hands out a new LocalRtcEngine, not yet initialized, on each call.
 */
#include "core/rtc/local_rtc_engine_factory.h"

#include "core/rtc/local_rtc_engine.h"

std::shared_ptr<RtcEngine> LocalRtcEngineFactory::createRtcEngine()
{
    return std::make_shared<LocalRtcEngine>();
}
