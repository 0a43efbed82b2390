/*
 * Decides whether an avatar has an image address worth requesting.
 */
#include "features/messenger/presentation/shared/messenger_avatar_values.h"

#include "core/chat/chat_json_reader.h"

bool MessengerAvatarValues::hasPicture() const { return !ChatJsonReader::isBlank(imageUrl); }
