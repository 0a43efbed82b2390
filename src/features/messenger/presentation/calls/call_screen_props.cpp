/*
 * Copies the controller's state into a plain value that can be compared and drawn without asking
 * the controller again. A snapshot does not follow later changes; a new one has to be made with
 * from.
 */
#include "features/messenger/presentation/calls/call_screen_props.h"

#include "core/chat/chat_call_controller.h"

CallScreenProps CallScreenProps::from(const ChatCallController& controller)
{
    const ChatCallSessionSeed& seed = controller.seed();
    CallScreenProps props;
    props.displayName = seed.displayName();
    props.viewerName = controller.viewerName();
    props.remotePicture = seed.remotePicture();
    props.isVideoCall = seed.isVideoCall();
    props.phase = controller.phase();
    props.errorMessage = controller.errorMessage();
    props.localAudioMuted = controller.localAudioMuted();
    props.localVideoMuted = controller.localVideoMuted();
    props.remoteJoined = controller.remoteJoined();
    props.remoteUid = controller.remoteUid();
    props.callDuration = controller.callDuration();
    props.joinedChannel = controller.joinedChannel();
    props.isScreenSharing = controller.isScreenSharing();
    props.screenShareBusy = controller.screenShareBusy();
    props.screenShareSourceName = controller.screenShareSourceName();
    // Only the presence of the engine is kept, not the pointer, so a snapshot that outlives the
    // engine holds nothing dangling.
    props.hasEngine = controller.engine() != nullptr;
    props.channelName = seed.channelName();
    return props;
}
