// Structure of the string tables: every table whole and in order, every key a language reads
// set by it, the keys that keep the English text, placeholders and plural forms, the product
// word and the blanks the screens rely on.

#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QtTest>

#include <functional>

#include "translations/lang/app_strings_ar.h"
#include "translations/lang/app_strings_base.h"
#include "translations/lang/app_strings_de.h"
#include "translations/lang/app_strings_el.h"
#include "translations/lang/app_strings_en.h"
#include "translations/lang/app_strings_es.h"
#include "translations/lang/app_strings_fr.h"
#include "translations/lang/app_strings_it.h"
#include "translations/lang/app_strings_nl.h"
#include "translations/lang/app_strings_pt.h"
#include "translations/lang/app_strings_pt_br.h"
#include "translations/lang/app_strings_ro.h"
#include "translations/lang/app_strings_ru.h"
#include "translations/lang/app_strings_tr.h"
#include "translations/counted_text.h"
#include "translations/plural_rules.h"

namespace {

// Every key in the order the base table must keep; screens look these up by name.
const QStringList expectedKeys{
    "language", "choose_language", "current_language", "app_language", "language_section_subtitle", "chats",
    "calls", "contacts", "notifications", "settings", "help_support", "online", "app_menu", "light", "system",
    "dark", "do_not_disturb", "accounts", "sign_out", "on", "off", "settings_intro", "permissions",
    "permissions_subtitle", "system_access", "blocked_users", "blocked_users_subtitle", "privacy_list",
    "voice_notes", "voice_notes_subtitle", "recording_mic", "call_devices", "call_devices_subtitle",
    "mic_speaker_camera", "microphone_permission", "camera_permission", "notification_permission",
    "sound_settings", "notification_access_enabled", "notification_settings_opened", "open_settings",
    "microphone_access_granted", "microphone_settings_opened", "camera_access_granted",
    "camera_settings_opened", "close", "cancel", "clear", "retry", "refresh", "load_more", "continue_action",
    "download", "open", "see_all", "more", "delete", "discard", "search", "profile", "call", "video", "report", "details",
    "optional_details", "submit_report", "block", "unblock", "all", "unread", "pinned", "archive", "view_all",
    "search_anything", "refresh_conversations", "unable_to_load_conversations", "loading_more_items",
    "welcome_back", "sign_in_subtitle", "create_account_subtitle", "light_mode", "system_mode", "dark_mode",
    "hero_connect_chat", "hero_share_without_limits", "hero_subtitle", "api_base_label", "two_factor_method",
    "two_factor_authentication", "show_password", "hide_password", "email_or_username",
    "enter_email_or_username", "password", "enter_password", "remember_me", "forgot_password", "sign_in",
    "sign_up", "or_continue_with", "do_not_have_account", "already_have_account", "username",
    "choose_username", "email", "enter_email_address", "first_name", "last_name", "gender", "male", "female",
    "phone", "phone_optional_sms", "confirm_password", "create_strong_password", "repeat_password",
    "sign_up_account", "sign_up_profile", "sign_up_secure", "username_min_length",
    "username_allowed_characters", "valid_email_required", "name_min_length", "password_min_length",
    "passwords_do_not_match", "terms_agreement", "terms_agreement_required", "back_to_sign_in", "back",
    "session_stored_securely", "powered_by", "secure_connection", "secure_connection_subtitle",
    "lightning_fast", "lightning_fast_subtitle", "built_for_everyone", "built_for_everyone_subtitle",
    "verification_code", "enter_two_factor_code", "verify_code", "contact_info", "no_contact_selected",
    "select_contact_details", "about", "media", "files", "links", "no_about_added_yet", "no_shared_media_yet",
    "no_shared_files_yet", "no_shared_links_yet", "open_externally", "no_conversation_selected",
    "workspace_no_conversation_subtitle", "no_active_conversation", "select_conversation_to_load_messages",
    "no_messages_yet", "conversation_exists_no_messages", "back_to_chats", "search_in_chat", "audio_call",
    "video_call", "pin_conversation", "unpin_conversation", "attach", "send_image", "send_video", "send_file",
    "voice_note_not_sent", "file_not_sent", "file_not_sent_to",
    "select_conversation_first", "write_message", "message_copied", "message_updated", "message_deleted",
    "delete_message_title", "delete_message_body", "unable_to_update_reaction", "unable_to_update_pin",
    "unable_to_update_archive", "conversation_archived", "conversation_unarchived",
    "delete_conversation_title", "delete_conversation_body", "conversation_deleted",
    "unable_to_delete_conversation", "more_actions", "voice_note", "tap_to_open_audio", "video_attachment",
    "tap_to_open_video", "add_story", "stories", "my_story", "you", "close_story", "reply_to_story",
    "reply_sent", "story_published", "add_caption", "reacted_to_story_preview", "replied_to_story_preview",
    "replied_to_story_with_message_preview", "no_unread_conversations", "unread_conversations_empty",
    "no_pinned_conversations", "pinned_conversations_empty", "no_archived_conversations",
    "archived_conversations_empty", "no_conversations_yet", "conversations_empty", "start_conversation",
    "messaging_unavailable", "unable_to_load_calls", "recent_calls", "no_calls_yet", "call_history_empty",
    "incoming_audio_call", "incoming_video_call", "outgoing_audio_call", "outgoing_video_call", "missed",
    "declined", "answered", "ringing", "calling", "connecting_media", "waiting_for_answer", "live_now",
    "in_call", "call_ended", "call_failed", "call_not_ended", "earlier_call_not_ended", "voice_note_microphone",
    "system_default_microphone",
    "call_microphone", "call_speaker_output", "call_camera", "system_default_speaker", "system_default_camera",
    "unnamed_microphone", "unnamed_output_device", "unnamed_camera", "refreshing_desktop_devices",
    "desktop_devices_available", "no_desktop_devices_detected", "refresh_devices", "no_blocked_users_yet",
    "blocked_users_count", "blocked_user_singular", "blocked_user_plural", "support_center",
    "support_unavailable", "refresh_tickets", "new_ticket", "search_tickets", "no_support_tickets",
    "create_ticket_and_appear", "ticket_unavailable", "select_ticket", "ticket_replies_appear",
    "original_message", "requester", "support_agent", "replies", "no_replies_yet", "write_reply", "send_reply",
    "please_sign_in_again", "new_support_ticket", "subject", "message", "subject_too_short",
    "message_too_short", "create", "ticket_created", "reply_too_short", "reply_sent_snack", "ticket_updated",
    "opened", "in_progress", "pending", "solved", "closed", "no_message_yet", "block_user_title",
    "block_user_confirmation", "time_just_now", "time_seconds_ago", "time_minute_ago", "time_minutes_ago",
    "time_hour_ago", "time_hours_ago", "time_day_ago", "time_days_ago", "time_week_ago", "time_weeks_ago",
    "time_month_ago", "time_months_ago", "time_year_ago", "time_years_ago", "reaction_count_one",
    "reaction_count_other",
    "message_cut_for_length", "message_count_one", "message_count_other", "copy", "edit", "edited",
    "message_actions", "play_voice_note", "pause_voice_note", "open_folder", "open_photo", "ticket_status", "ticket_count",
    "skin_tone", "skin_tone_default", "skin_tone_light", "skin_tone_medium_light", "skin_tone_medium",
    "skin_tone_medium_dark", "skin_tone_dark", "you_replied_to_story", "replied_to_your_story",
    "you_reacted_to_story", "reacted_to_your_story", "sticker", "gif", "photo", "file", "message_sent",
    "messages", "emoji", "record_voice_note", "stop_and_send_voice_note", "send", "next", "previous", "full_screen",
    "reply_to_story_name", "story_activity", "call_with", "mute", "unmute", "end_call", "decline_call",
    "answer_call", "switch_account", "switch_to_account", "remove_account", "remove_named_account",
    "current_account", "master_account", "revoke_account", "connected_account", "accounts_subtitle",
    "connect_another_account", "account_email_or_username", "add_account", "no_connected_accounts",
    "only_master_adds_accounts", "switch_accounts_disabled", "try_again", "report_reason_prompt",
    "report_reason", "unread_count", "no_media", "emoji_stickers_gifs", "stickers", "gifs", "no_recent_emoji",
    "no_emoji_found", "unable_to_load_stickers", "no_stickers_found", "sticker_count", "paste_gif_url",
    "choose_gif", "send_gif", "gif_info", "search_emoji", "search_stickers", "sticker_packs",
    "loading_stickers", "refresh_stickers", "reaction_like", "reaction_love", "reaction_haha", "reaction_yay",
    "reaction_wow", "reaction_sad", "reaction_angry", "reaction_care", "select_a_conversation_first",
    "microphone_blocked", "microphone_required", "unable_to_start_recording", "no_report_categories",
    "unable_to_submit_report", "no_profile_page", "unable_to_open_profile", "finish_editing_first",
    "enter_valid_gif_url", "unable_to_unblock_user",
    "time_second_ago", "ticket_count_one", "sticker_count_one", "unread_count_one", "story_view_count_one",
    "story_view_count_other", "time_seconds_ago_zero", "time_seconds_ago_two", "time_seconds_ago_few",
    "time_seconds_ago_many", "time_minutes_ago_zero", "time_minutes_ago_two", "time_minutes_ago_few",
    "time_minutes_ago_many", "time_hours_ago_zero", "time_hours_ago_two", "time_hours_ago_few",
    "time_hours_ago_many", "time_days_ago_zero", "time_days_ago_two", "time_days_ago_few", "time_days_ago_many",
    "time_weeks_ago_zero", "time_weeks_ago_two", "time_weeks_ago_few", "time_weeks_ago_many",
    "time_months_ago_zero", "time_months_ago_two", "time_months_ago_few", "time_months_ago_many",
    "time_years_ago_zero", "time_years_ago_two", "time_years_ago_few", "time_years_ago_many", "reaction_count_zero",
    "reaction_count_two", "reaction_count_few", "reaction_count_many", "message_count_zero", "message_count_two",
    "message_count_few", "message_count_many", "ticket_count_zero", "ticket_count_two", "ticket_count_few",
    "ticket_count_many", "sticker_count_zero", "sticker_count_two", "sticker_count_few", "sticker_count_many",
    "unread_count_zero", "unread_count_two", "unread_count_few", "unread_count_many", "story_view_count_zero",
    "story_view_count_two", "story_view_count_few", "story_view_count_many", "blocked_user_zero",
    "blocked_user_two", "blocked_user_few", "blocked_user_many", "create_story", "create_story_subtitle",
    "story_caption", "publish_story", "publishing_story", "choose_a_photo", "choose_a_video",
    "choose_story_media_first", "story_publish_running", "story_media_not_returned", "publishing_unavailable",
    "choose_story_media", "replace_with_photo", "replace_with_video", "story_activity_title", "no_viewers_yet",
    "no_reactions_yet", "story_viewers_tab", "story_reactions_tab", "story_position", "story", "photo_story",
    "video_story", "story_media_unavailable", "file_filter_pictures", "file_filter_images", "file_filter_videos",
    "file_filter_gif_images", "file_filter_all_files", "play", "pause", "loading", "video_position",
    "playback_position", "unable_to_play_audio", "unable_to_play_video", "unable_to_load_image", "image_viewer",
    "open_in_browser", "loading_video", "click_to_enlarge", "image", "conversation", "message_text",
    "editing_message", "cancel_editing", "edit_your_message", "recording_voice_note_hint", "voice_note_microphone_starting",
    "you_blocked_this_user",
    "user_unavailable_for_messaging", "select_a_conversation", "unable_to_load_workspace", "archive_conversation",
    "unarchive_conversation", "scroll_up_for_older", "file_attachment", "tap_to_open_file", "tap_to_open",
    "unknown_size", "attachment", "group_conversation", "offline", "time_yesterday", "loading_shared_media",
    "loading_shared_files", "loading_shared_links", "loading_ellipsis", "save_attachment", "downloading_item",
    "downloading_item_progress", "downloaded_to", "unable_to_download", "unable_to_download_item",
    "download_canceled", "no_http_answer", "navigation", "unknown_user", "remove_account_body", "remove",
    "revoke_connection", "revoke_connection_body", "account_credentials_required", "unable_to_load_accounts",
    "unable_to_add_account", "unable_to_switch_account", "unable_to_remove_account", "unable_to_revoke_account",
    "emoji_recent", "emoji_smileys_people", "emoji_animals_nature", "emoji_food_drink", "emoji_activities",
    "emoji_travel_places", "emoji_objects", "emoji_symbols", "emoji_flags", "call_live_now", "call_in_progress",
    "call_connected", "waiting_for_video", "screen", "window", "screen_numbered", "window_numbered", "video_on",
    "video_off", "share", "stop_share", "switch_camera", "your_video", "remote_video", "share_screen",
    "share_screen_subtitle", "screens_and_windows", "no_shareable_sources", "application_window", "primary_display",
    "display", "new_message", "you_have_a_new_message", "unable_to_block_user", "missing_session_token",
    "camera_blocked", "select_conversation_or_contact_first", "unknown_call_recipient", "voice_recording_empty",
    "recorded_audio_not_found", "unable_to_send_voice_note", "unable_to_open_sound_settings",
    "unable_to_open_camera_settings", "unable_to_open_microphone_settings", "unable_to_open_notification_settings",
    "no_microphone_available", "recording_failed", "microphone_did_not_start", "image_attachment",
    "shared_location", "shared_contact", "shared_link", "ticket_takes_no_replies",
};

// Sign-up, device and support texts that six tables keep in English.
const QStringList keptInEnglish{
    "microphone_access_granted", "microphone_settings_opened", "camera_access_granted",
    "camera_settings_opened", "create_account_subtitle", "hero_connect_chat", "hero_share_without_limits",
    "hero_subtitle", "api_base_label", "two_factor_method", "two_factor_authentication", "show_password",
    "hide_password", "sign_up_account", "sign_up_profile", "sign_up_secure", "username_min_length",
    "username_allowed_characters", "valid_email_required", "name_min_length", "password_min_length",
    "passwords_do_not_match", "terms_agreement", "terms_agreement_required", "back_to_sign_in",
    "session_stored_securely", "powered_by", "unable_to_update_reaction", "unable_to_update_pin",
    "unable_to_update_archive", "delete_conversation_body", "unable_to_delete_conversation",
    "call_history_empty", "connecting_media", "waiting_for_answer", "live_now", "in_call",
    "voice_note_microphone", "system_default_microphone", "call_microphone", "call_speaker_output",
    "call_camera", "system_default_speaker", "system_default_camera", "unnamed_microphone",
    "unnamed_output_device", "unnamed_camera", "refreshing_desktop_devices", "desktop_devices_available",
    "no_desktop_devices_detected", "no_blocked_users_yet", "blocked_users_count", "blocked_user_singular",
    "blocked_user_plural", "create_ticket_and_appear", "ticket_replies_appear", "please_sign_in_again",
    "subject_too_short", "message_too_short", "ticket_created", "reply_too_short", "reply_sent_snack",
    "ticket_updated", "no_message_yet", "block_user_confirmation",
};

// The keys that Brazilian Portuguese leaves to the base table.
const QStringList leftToBase{
    "open_settings", "microphone_access_granted", "microphone_settings_opened", "camera_access_granted",
    "camera_settings_opened", "clear", "details", "optional_details", "submit_report",
    "create_account_subtitle", "light_mode", "system_mode", "dark_mode", "hero_connect_chat",
    "hero_share_without_limits", "hero_subtitle", "api_base_label", "two_factor_method",
    "two_factor_authentication", "show_password", "hide_password", "sign_up_account", "sign_up_profile",
    "sign_up_secure", "username_min_length", "username_allowed_characters", "valid_email_required",
    "name_min_length", "password_min_length", "passwords_do_not_match", "terms_agreement",
    "terms_agreement_required", "back_to_sign_in", "back", "session_stored_securely", "powered_by",
    "message_updated", "message_deleted", "delete_message_title", "delete_message_body",
    "unable_to_update_reaction", "unable_to_update_pin", "unable_to_update_archive", "conversation_archived",
    "conversation_unarchived", "delete_conversation_title", "delete_conversation_body", "conversation_deleted",
    "unable_to_delete_conversation", "story_published", "unable_to_load_calls", "recent_calls", "no_calls_yet",
    "call_history_empty", "incoming_audio_call", "incoming_video_call", "outgoing_audio_call",
    "outgoing_video_call", "missed", "declined", "answered", "ringing", "calling", "connecting_media",
    "waiting_for_answer", "live_now", "in_call", "call_ended", "call_failed", "voice_note_microphone",
    "system_default_microphone", "call_microphone", "call_speaker_output", "call_camera",
    "system_default_speaker", "system_default_camera", "unnamed_microphone", "unnamed_output_device",
    "unnamed_camera", "refreshing_desktop_devices", "desktop_devices_available", "no_desktop_devices_detected",
    "refresh_devices", "no_blocked_users_yet", "blocked_users_count", "blocked_user_singular",
    "blocked_user_plural", "support_center", "support_unavailable", "refresh_tickets", "new_ticket",
    "search_tickets", "no_support_tickets", "create_ticket_and_appear", "ticket_unavailable", "select_ticket",
    "ticket_replies_appear", "original_message", "requester", "support_agent", "replies", "no_replies_yet",
    "write_reply", "send_reply", "please_sign_in_again", "new_support_ticket", "subject", "message",
    "subject_too_short", "message_too_short", "create", "ticket_created", "reply_too_short",
    "reply_sent_snack", "ticket_updated", "opened", "in_progress", "pending", "solved", "closed",
    "no_message_yet", "block_user_title", "block_user_confirmation",
};

// One language under test, with two views of its texts: the finished table, and the entries the
// language sets by itself. Both are functions, so a table is asked for when a test needs it and
// not while the list of cases is built.
struct TableCase {
    // Serves as the row tag and as the argument by which the helpers find the case, so it must be
    // unique.
    const char* name;
    // The name handed to AppLocale. It differs from the case name for Brazilian Portuguese,
    // "pt_BR" against "ptBr".
    const char* locale;
    std::function<const TranslationTable&()> table;
    // The finished table can't show whether a text equal to the English one was set or merely left
    // out; these entries can. Calling an empty std::function throws, so tests that use this leave
    // the English row out.
    std::function<std::span<const TranslationEntry>()> ownEntries;  // empty for English
};

const QList<TableCase>& tableCases() {
    // Built at the first call and kept until the program ends, so the references that tableCase()
    // returns stay valid.
    static const QList<TableCase> cases{
        {"en", "en", &AppStringsEn::table, nullptr},
        {"ar", "ar", &AppStringsAr::table, &AppStringsAr::ownEntries},
        {"fr", "fr", &AppStringsFr::table, &AppStringsFr::ownEntries},
        {"es", "es", &AppStringsEs::table, &AppStringsEs::ownEntries},
        {"pt", "pt", &AppStringsPt::table, &AppStringsPt::ownEntries},
        {"ptBr", "pt_BR", &AppStringsPtBr::table, &AppStringsPtBr::ownEntries},
        {"de", "de", &AppStringsDe::table, &AppStringsDe::ownEntries},
        {"tr", "tr", &AppStringsTr::table, &AppStringsTr::ownEntries},
        {"nl", "nl", &AppStringsNl::table, &AppStringsNl::ownEntries},
        {"it", "it", &AppStringsIt::table, &AppStringsIt::ownEntries},
        {"ru", "ru", &AppStringsRu::table, &AppStringsRu::ownEntries},
        {"ro", "ro", &AppStringsRo::table, &AppStringsRo::ownEntries},
        {"el", "el", &AppStringsEl::table, &AppStringsEl::ownEntries},
    };
    return cases;
}

const TableCase& tableCase(const QString& name) {
    for (const TableCase& item : tableCases()) {
        if (QLatin1String(item.name) == name) return item;
    }
    // qFatal() ends the program, which is why no return follows. A mistyped table name in a test
    // stops the run instead of being compared as an empty table.
    qFatal("unknown table %s", qPrintable(name));
}

const TranslationTable& tableNamed(const QString& name) { return tableCase(name).table(); }

// A key the table lacks reads as an empty string, so a comparison with a real text fails without a
// separate check for presence.
QString textIn(const QString& table, const QString& key) {
    return tableNamed(table).value(key).value_or(QString());
}

// The baseline for the comparisons below: a text counts as left in English when it equals this one
// character for character.
QString englishText(const QString& key) { return AppStringsEn::table().value(key).value_or(QString()); }

// Goes through the case's locale field, so that "ptBr" reaches the plural rules as "pt_BR", the
// name that selects the Brazilian rule.
AppLocale localeOf(const QString& table) { return AppLocale::fromName(QString::fromLatin1(tableCase(table).locale)); }

constexpr PluralCategory allCategories[] = {PluralCategory::zero, PluralCategory::one, PluralCategory::two,
                                            PluralCategory::few,  PluralCategory::many, PluralCategory::other};

// The key of every plural form, with the counted text it belongs to and its category.
struct PluralForm {
    QString key;
    const CountedText* text;
    PluralCategory category;
};

// Gives six entries for each counted text, whether or not a given language reads them all. The
// functions below narrow this list by language.
QList<PluralForm> pluralForms() {
    QList<PluralForm> forms;
    for (const CountedText* text : CountedTexts::all)
        for (PluralCategory category : allCategories)
            forms.append({QString::fromLatin1(text->key(category)), text, category});
    return forms;
}

// Compares whole keys, since the spelling doesn't give a form away: "ticket_count" and
// "time_minute_ago" are plural forms although they carry no category suffix.
bool isPluralForm(const QString& key) {
    for (const PluralForm& form : pluralForms())
        if (form.key == key) return true;
    return false;
}

// The forms of categories the language never reaches: it leaves them to the base table.
QStringList formsNotRead(const QString& table) {
    // German uses one and other, so the zero, two, few and many keys of each counted text are
    // returned. Russian uses one, few, many and other and leaves zero and two; Arabic uses all six
    // and gets an empty list.
    const QList<PluralCategory> used = PluralRules::categories(localeOf(table));
    QStringList keys;
    for (const PluralForm& form : pluralForms())
        if (!used.contains(form.category)) keys.append(form.key);
    return keys;
}

// `keys` and the forms the language reads of the counted texts among them: a text kept in
// English, or left to the base table, is so in every form.
QStringList withTheirForms(const QString& table, QStringList keys) {
    const QList<PluralCategory> used = PluralRules::categories(localeOf(table));
    // The key of the other form stands for the whole text. With "blocked_user_plural" in the list,
    // Russian gains the few and many forms of that noun, and Italian the many form. Forms the
    // language doesn't read stay out because formsNotRead() supplies them, and keys already
    // present are skipped; either would otherwise appear twice and break the exact list
    // comparison.
    for (const PluralForm& form : pluralForms())
        if (keys.contains(QString::fromLatin1(form.text->other)) && used.contains(form.category) &&
            !keys.contains(form.key))
            keys.append(form.key);
    return keys;
}

// The counts 0 to 300 and some millions: each category the rules give a whole number meets one.
QList<qint64> sampleCounts() {
    QList<qint64> counts;
    // The run passes through all remainders modulo 100 three times, so a form chosen by remainder,
    // such as Arabic few for 3 to 10, is met by several counts.
    for (qint64 n = 0; n <= 300; ++n) counts.append(n);
    // The many form of French, Spanish, Italian and Portuguese needs whole millions. Three of
    // these qualify, which is enough to show that the form serves more than one number; 1000001
    // gives other.
    counts << 1000 << 1001 << 1000000 << 1000001 << 2000000 << 21000000;
    return counts;
}

QStringList placeholdersOf(const QString& text) {
    // Matches an "@" with the full identifier after it, so "@userLabel" is found as one name. The
    // expression is compiled once and reused, as the function runs for each text of each table.
    static const QRegularExpression pattern(QStringLiteral("@[A-Za-z_][A-Za-z0-9_]*"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) found.append(it.next().captured());
    // Sorting lets a translation put its placeholders in another order than the English text.
    // Repeats are kept, so naming "@name" twice is not the same as naming it once.
    found.sort();
    return found;
}

// Shared by the data slots that need one row for each table. Without English the rows fit tests
// that read the language's own entries or compare a text with the English one.
void addTableRows(bool withEnglish) {
    QTest::addColumn<QString>("table");
    for (const TableCase& item : tableCases()) {
        // An empty function is false in a condition, and English is the case that has none.
        if (!withEnglish && !item.ownEntries) continue;
        QTest::newRow(item.name) << QString::fromLatin1(item.name);
    }
}

}  // namespace

// Checks the string tables directly, without a current locale, so the tests share no changing
// state and can run in any order. They build on one another in what they prove: the base table is
// compared with the key list, English with the base, and the other languages with both. The
// finished tables show what a reader gets, while the own entries show who set it.
class TestStringTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void baseTableHoldsEveryKeyOnceInOrder();
    void englishIsTheBaseTable();
    // QtTest pairs a slot with the data slot of the same name plus "_data". The flag tells whether
    // English gets a row; it is false where the test would call the missing ownEntries or compare
    // English with itself.
    void everyTableHoldsTheBaseKeysInOrder_data() { addTableRows(true); }
    void everyTableHoldsTheBaseKeysInOrder();
    void everyTableSetsEveryKeyItReads_data() { addTableRows(false); }
    void everyTableSetsEveryKeyItReads();
    void exactlyTheListedKeysReadEnglish_data();
    void exactlyTheListedKeysReadEnglish();
    void baseTextsCarryTheirParameters();
    void everyTextCarriesTheEnglishPlaceholders_data() { addTableRows(false); }
    void everyTextCarriesTheEnglishPlaceholders();
    void formsOfSeveralCountsNameTheCount_data() { addTableRows(true); }
    void formsOfSeveralCountsNameTheCount();
    void productWordBlanksAndLineBreaksSurvive_data() { addTableRows(true); }
    void productWordBlanksAndLineBreaksSurvive();
    void givenTextsAreUsed();
    void ownEntriesReplaceTextsWithoutTrimming();
};

void TestStringTables::baseTableHoldsEveryKeyOnceInOrder() {
    // The expected list is checked first, for length and then for repeats, so a mistake in it
    // isn't blamed on the table. A new key has to be added to the list at its place in the base
    // table, and the three totals have to rise with it.
    QCOMPARE(expectedKeys.size(), 609);
    QCOMPARE(QSet<QString>(expectedKeys.begin(), expectedKeys.end()).size(), 609);
    // Counting the raw entries catches a key written twice in the source, which the finished table
    // might hide by holding it once.
    QCOMPARE(qsizetype(AppStringsBase::entries().size()), 609);
    // Compares lists, so a key in the wrong place fails just as a missing one does.
    QCOMPARE(AppStringsBase::buildBaseTranslations().keys(), expectedKeys);
}

void TestStringTables::englishIsTheBaseTable() {
    QVERIFY(AppStringsEn::table() == AppStringsBase::buildBaseTranslations());
    // Built once and shared, one object per language.
    QCOMPARE(&AppStringsEn::table(), &AppStringsEn::table());
    // A set of addresses drops repeats, so it is smaller than the number of cases if two languages
    // hand out the same table object.
    QSet<const TranslationTable*> objects;
    for (const TableCase& item : tableCases()) objects.insert(&item.table());
    QCOMPARE(objects.size(), tableCases().size());
}

void TestStringTables::everyTableHoldsTheBaseKeysInOrder() {
    QFETCH(QString, table);
    // One comparison covers a lost key, an added key and a changed order, because each table is
    // expected to hold the full list of the base whatever the language sets by itself.
    QCOMPARE(tableNamed(table).keys(), expectedKeys);
}

// No key is missing: a table sets every key it reads, once, and no key the base lacks. It
// leaves to the base only the plural forms its language never reaches, and Brazilian
// Portuguese the texts it reads in English (with their forms).
void TestStringTables::everyTableSetsEveryKeyItReads() {
    QFETCH(QString, table);
    QSet<QString> seen;
    // Reads the raw entries, since the finished table can't reveal the two mistakes checked here:
    // an unknown key is dropped when the tables are merged, and a repeated key looks like a single
    // one.
    for (const TranslationEntry& entry : tableCase(table).ownEntries()) {
        const QString key = QString::fromUtf8(entry.key);
        QVERIFY2(expectedKeys.contains(key), qPrintable(key));
        QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("twice: ") + key));
        seen.insert(key);
    }
    // The list of keys the language may leave unset. For German it holds the zero, two, few and
    // many forms, for Arabic nothing.
    QStringList leftOut = formsNotRead(table);
    // Brazilian Portuguese reads the many form, so formsNotRead() doesn't cover
    // "blocked_user_many". It is added here because the noun's other form, "blocked_user_plural",
    // is left to the base.
    if (table == QLatin1String("ptBr")) leftOut << withTheirForms(table, leftToBase);
    // Both lists are filled over all keys before either is compared, so the failure concerns the
    // full set of gaps and not the first one found.
    QStringList missing;
    QStringList extra;
    for (const QString& key : expectedKeys) {
        // Setting a key that should be left out is an error too. A German entry for
        // "time_days_ago_few" would land here, as no count in German ever selects it.
        if (leftOut.contains(key) && seen.contains(key)) extra << key;
        if (!leftOut.contains(key) && !seen.contains(key)) missing << key;
    }
    QCOMPARE(missing, QStringList());
    QCOMPARE(extra, QStringList());
}

void TestStringTables::exactlyTheListedKeysReadEnglish_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("english");
    // Takes the first list by value and appends to that copy, so the shared lists keep their
    // contents from row to row.
    const auto with = [](QStringList base, const QStringList& more) { return base << more; };
    // Words that read the same in the language ("Story", "Navigation"), and the plural forms it
    // never reaches, which keep the base's English.
    const auto row = [](const char* table, QStringList english) {
        // The unread forms are added for each row in one place, so the lists below name only what
        // a translator decided.
        QTest::newRow(table) << QString::fromLatin1(table) << (english << formsNotRead(QString::fromLatin1(table)));
    };
    // Extends the shared list by the forms this language reads, which is why it takes the table
    // name: Greek needs no further form, Russian needs few and many of the blocked users' noun.
    const auto kept = [&](const char* table) { return withTheirForms(QString::fromLatin1(table), keptInEnglish); };
    // Arabic reads all six forms, so nothing is added to the empty list and not one of its texts
    // may equal the English.
    row("ar", {});
    row("de", {"chats", "online", "system", "video", "details", "links", "sticker", "gif", "emoji", "gifs",
               "reaction_haha", "reaction_wow", "story", "navigation", "offline", "file_filter_videos"});
    // "ticket_count_many" is not listed although "ticket_count" is: the Spanish form for whole
    // millions has to differ from the English text.
    row("es", {"chats", "video", "ticket_count", "sticker", "gif", "emoji", "stickers", "sticker_count",
               "ticket_count_one", "sticker_count_one"});
    // "message_count_other" is listed but "message_count_one" is not. French uses one for 0 as
    // well as 1, so its form has to carry "@count", while the English form has the number written
    // out.
    row("fr", {"contacts", "notifications", "archive", "stories", "message", "message_count_other", "ticket_count",
               "gif", "photo", "messages", "reaction_haha", "story", "conversation", "navigation", "image",
               "file_filter_images"});
    row("tr", {"video", "gif", "emoji", "reaction_haha"});
    // From here on the rows join two groups: the texts the six tables keep in English, and the
    // words that happen to read the same in the language.
    row("el", with(kept("el"), {"email", "gif", "emoji"}));
    row("it", with(kept("it"), {"online", "video", "password", "email", "media", "gif", "file", "emoji", "reaction_wow",
                                "offline", "ticket_count_one"}));
    row("nl", with(kept("nl"), {"chats", "online", "accounts", "video", "details", "media", "links", "ticket_count",
                                "sticker", "gif", "emoji", "stickers", "sticker_count", "reaction_haha", "offline",
                                "ticket_count_one", "sticker_count_one"}));
    row("pt", with(kept("pt"), {"online", "email", "links", "gif", "emoji", "reaction_haha", "offline"}));
    row("ro", with(kept("ro"), {"online", "video", "email", "media", "gif", "emoji", "reaction_haha", "offline"}));
    row("ru", with(kept("ru"), {"email", "gif"}));
    // Brazilian Portuguese starts from its own, longer list, since it leaves these keys out
    // instead of setting them to English text. The check below sees no difference between the two,
    // as it looks only at the result.
    row("ptBr", with(withTheirForms(QStringLiteral("ptBr"), leftToBase),
                     {"online", "stories", "links", "gif", "emoji", "gifs", "reaction_haha", "offline", "story"}));
}

void TestStringTables::exactlyTheListedKeysReadEnglish() {
    QFETCH(QString, table);
    QFETCH(QStringList, english);
    QStringList actual;
    // Goes over the finished table, so a text counts as English whether it was inherited from the
    // base or set to the same words.
    for (const auto& [key, text] : tableNamed(table).entries()) {
        if (text == englishText(key)) actual.append(key);
    }
    // The actual list follows the table's order and the expected one is grouped by reason, so both
    // are sorted first. The comparison works in both directions: a newly translated text fails
    // until it is taken off its list, and a text that slips back to English fails as well.
    actual.sort();
    english.sort();
    QCOMPARE(actual, english);
}

void TestStringTables::baseTextsCarryTheirParameters() {
    // Lists each English text with placeholders; a key that is absent here must have none. The
    // names of an entry are in alphabetical order because placeholdersOf() returns them sorted, as
    // in "@conversation" before "@name".
    QMap<QString, QStringList> expected{
        {"create_account_subtitle", {"@app"}},
        {"api_base_label", {"@url"}},
        {"two_factor_method", {"@method"}},
        {"unable_to_update_reaction", {"@error"}},
        {"unable_to_update_pin", {"@error"}},
        {"unable_to_update_archive", {"@error"}},
        {"unable_to_delete_conversation", {"@error"}},
        {"delete_conversation_body", {"@name"}},
        {"file_not_sent", {"@name"}},
        {"file_not_sent_to", {"@conversation", "@name"}},
        {"block_user_confirmation", {"@name"}},
        {"reacted_to_story_preview", {"@reaction"}},
        {"replied_to_story_with_message_preview", {"@message"}},
        {"live_now", {"@duration"}},
        {"in_call", {"@duration"}},
        {"blocked_users_count", {"@count", "@userLabel"}},
        {"time_seconds_ago", {"@count"}},
        {"time_minutes_ago", {"@count"}},
        {"time_hours_ago", {"@count"}},
        {"time_days_ago", {"@count"}},
        {"time_weeks_ago", {"@count"}},
        {"time_months_ago", {"@count"}},
        {"time_years_ago", {"@count"}},
        {"reaction_count_other", {"@count"}},
        {"message_count_other", {"@count"}},
        {"ticket_count", {"@count"}},
        {"call_with", {"@name"}},
        {"switch_to_account", {"@name"}},
        {"remove_named_account", {"@name"}},
        {"unread_count", {"@count"}},
        {"sticker_count", {"@count"}},
        {"unable_to_start_recording", {"@error"}},
        {"unable_to_submit_report", {"@error"}},
        {"unable_to_unblock_user", {"@error"}},
        {"story_view_count_other", {"@count"}},
        {"story_viewers_tab", {"@count"}},
        {"story_reactions_tab", {"@count"}},
        {"story_position", {"@position", "@total"}},
        {"downloading_item", {"@name"}},
        {"downloading_item_progress", {"@name", "@percent"}},
        {"downloaded_to", {"@path"}},
        {"unable_to_download", {"@error"}},
        {"remove_account_body", {"@name"}},
        {"revoke_connection_body", {"@name"}},
        {"call_live_now", {"@duration"}},
        {"call_in_progress", {"@duration"}},
        {"screen_numbered", {"@id"}},
        {"window_numbered", {"@id"}},
        {"unable_to_block_user", {"@error"}},
        {"unable_to_send_voice_note", {"@error"}},
    };
    // The forms past one and other read, in English, as the other form.
    for (const CountedText* text : CountedTexts::all) {
        // The forms of this noun hold no number. "blocked_users_count" carries the count and takes
        // the noun through "@userLabel".
        if (text == &CountedTexts::blockedUsers) continue;
        // Other is written out in the map above, and one is missing on purpose: the English
        // singular has its number in the text, as in "1 minute ago", and so has no placeholder.
        for (const char* key : {text->zero, text->two, text->few, text->many}) expected.insert(QString::fromLatin1(key), {"@count"});
    }
    QMap<QString, QStringList> actual;
    for (const auto& [key, text] : AppStringsEn::table().entries()) {
        // Texts without placeholders are left out, which matches the map above and makes an
        // unexpected placeholder show up as an extra key.
        if (const QStringList found = placeholdersOf(text); !found.isEmpty()) actual.insert(key, found);
    }
    QCOMPARE(actual, expected);
}

// A plural form may name the count or leave it out (Russian "@count минуту" for 1, 21, 31,
// Arabic "دقيقتان" for 2); every other placeholder it keeps.
void TestStringTables::everyTextCarriesTheEnglishPlaceholders() {
    QFETCH(QString, table);
    for (const auto& [key, text] : tableNamed(table).entries()) {
        // A wrong or lost name would leave a raw "@..." on the screen or drop the value, so the
        // names must agree with the English text exactly, spelling and number included.
        QStringList found = placeholdersOf(text);
        QStringList english = placeholdersOf(englishText(key));
        // The count is taken from both sides, since either may be the one that names it. For
        // "time_minute_ago" Russian has "@count" and English a plain 1; after the removal both
        // lists are empty and agree.
        if (isPluralForm(key)) {
            found.removeAll(QStringLiteral("@count"));
            english.removeAll(QStringLiteral("@count"));
        }
        // The message shows key and text, because the two lists alone wouldn't tell which entry is
        // wrong.
        QVERIFY2(found == english, qPrintable(key + QStringLiteral(": ") + text));
    }
}

// A form that several counts take says which: "@count" is left out only where the form
// stands for one number alone (English "1 minute ago", Arabic "منذ دقيقتين").
void TestStringTables::formsOfSeveralCountsNameTheCount() {
    QFETCH(QString, table);
    const AppLocale locale = localeOf(table);
    for (const CountedText* text : CountedTexts::all) {
        // The blocked users' noun: "blocked_users_count" names the count.
        if (text == &CountedTexts::blockedUsers) continue;
        // Goes over the categories the language reads, so the English texts it inherits for the
        // other forms aren't held against it.
        for (PluralCategory category : PluralRules::categories(locale)) {
            int counts = 0;
            // Counts how many sample numbers take this form. English one is met by 1 alone, French
            // one by 0 and 1, Russian one by 1, 21, 31 and more.
            for (qint64 n : sampleCounts()) counts += PluralRules::category(locale, n) == category ? 1 : 0;
            const QString key = QString::fromLatin1(text->key(category));
            const QString shown = tableNamed(table).value(key).value_or(QString());
            // With a single number, as for Arabic two, the text may spell it out. Russian other is
            // met by no whole number, so its count is 0 and nothing is asked of it. With two or
            // more, a text without "@count" would read the same for different numbers.
            if (counts > 1) QVERIFY2(shown.contains(QStringLiteral("@count")), qPrintable(key + QStringLiteral(": ") + shown));
        }
    }
}

void TestStringTables::productWordBlanksAndLineBreaksSurvive() {
    QFETCH(QString, table);
    // The texts that must contain the product word, once each. In other texts it may not occur, so
    // a translation can neither lose it nor bring it in elsewhere.
    const QStringList withProductWord{"sign_in_subtitle", "support_center", "block_user_confirmation",
                                      "accounts_subtitle"};
    for (const auto& [key, text] : tableNamed(table).entries()) {
        // Kept in a named variable because constData() points into it, and the checks below use
        // that pointer for their message.
        const QByteArray where = (key + QStringLiteral(": ") + text).toUtf8();
        // Rules out texts that are empty or made of blanks alone, which the comparison of outer
        // blanks further down would let pass if empty.
        QCOMPARE_GE(text.trimmed().size(), 1);
        QVERIFY2(text.count(QStringLiteral("Velmor")) == (withProductWord.contains(key) ? 1 : 0), where.constData());
        // Qt widgets that detect the format themselves use this test to choose between plain and
        // rich text. A translation that looked like markup would be drawn as such, with its tags
        // gone from view.
        QVERIFY2(!Qt::mightBeRichText(text), where.constData());
        if (key == QLatin1String("hero_connect_chat")) {
            // The line break splits the headline in two, and the blank at the end keeps it apart
            // from what is put after it. The English text is "Connect. Chat.\nShare ", and a
            // translation has to keep one break and exactly one closing blank.
            QVERIFY2(text.count(QLatin1Char('\n')) == 1, where.constData());
            QVERIFY2(text.endsWith(QLatin1Char(' ')) && !text.endsWith(QStringLiteral("  ")), where.constData());
            QVERIFY2(!text.startsWith(QLatin1Char(' ')), where.constData());
        } else if (key == QLatin1String("powered_by")) {
            // This text also leads into another one, as the blank at its end shows, but it stays
            // on one line by the English model. Exactly one blank is accepted: none would join the
            // words, two would leave a gap.
            QVERIFY2(text.endsWith(QLatin1Char(' ')) && !text.endsWith(QStringLiteral("  ")), where.constData());
            QVERIFY2(!text.startsWith(QLatin1Char(' ')), where.constData());
        } else {
            // Everywhere else an outer blank or a line break is a slip in the translation, so the
            // text must equal its trimmed self and stay on one line.
            QVERIFY2(text == text.trimmed() && !text.contains(QLatin1Char('\n')), where.constData());
        }
    }
}

void TestStringTables::givenTextsAreUsed() {
    // One known word for each table ties the case name to the right language. Two tables exchanged
    // by mistake would pass the structural tests but fail here.
    const QList<std::pair<const char*, const char*>> settings{
        {"en", "Settings"}, {"ar", "الإعدادات"}, {"fr", "Paramètres"}, {"es", "Ajustes"},
        {"pt", "Definições"}, {"ptBr", "Configurações"}, {"de", "Einstellungen"}, {"tr", "Ayarlar"},
        {"nl", "Instellingen"}, {"it", "Impostazioni"}, {"ru", "Настройки"}, {"ro", "Setări"},
        {"el", "Ρυθμίσεις"},
    };
    for (const auto& [table, text] : settings) {
        QCOMPARE(textIn(QString::fromLatin1(table), QStringLiteral("settings")), QString::fromUtf8(text));
    }
    // The two Portuguese tables are compared on a text where they differ, which shows that neither
    // stands in for the other.
    QCOMPARE(textIn("pt", "sign_out"), QStringLiteral("Terminar sessão"));
    QCOMPARE(textIn("ptBr", "sign_out"), QStringLiteral("Sair"));
    // The table holds the text before the count is filled in, so the placeholder is part of what
    // is expected. German puts it in the middle, Turkish at the start.
    QCOMPARE(textIn("de", "time_days_ago"), QStringLiteral("vor @count Tagen"));
    QCOMPARE(textIn("tr", "time_days_ago"), QStringLiteral("@count gün önce"));

    // Of the product-word texts, Brazilian Portuguese sets only the sign-in line; Portuguese
    // sets all three (its confirmation is one of the texts it keeps in English).
    const auto ownKeys = [](const char* table) {
        QSet<QString> keys;
        for (const TranslationEntry& entry : tableCase(QString::fromLatin1(table)).ownEntries()) {
            keys.insert(QString::fromUtf8(entry.key));
        }
        return keys;
    };
    const QSet<QString> brazilian = ownKeys("ptBr");
    const QSet<QString> portuguese = ownKeys("pt");
    for (const char* key : {"support_center", "block_user_confirmation"}) {
        // The two checks belong together: the key isn't set by the language, and the reader
        // therefore gets the base text.
        QVERIFY(!brazilian.contains(key));
        QCOMPARE(textIn("ptBr", key), englishText(key));
    }
    QVERIFY(brazilian.contains("sign_in_subtitle"));
    QVERIFY(textIn("ptBr", "sign_in_subtitle") != englishText("sign_in_subtitle"));
    for (const char* key : {"sign_in_subtitle", "support_center", "block_user_confirmation"}) {
        // "block_user_confirmation" is set in Portuguese although its text is the English one.
        // Comparing texts would not tell this from a key left out, so the test looks for the key
        // among the own entries.
        QVERIFY(portuguese.contains(key));
    }
    QVERIFY(textIn("pt", "support_center") != englishText("support_center"));
    QVERIFY(textIn("pt", "sign_in_subtitle") != textIn("ptBr", "sign_in_subtitle"));
    for (const char* table : {"el", "it", "nl", "pt", "ro", "ru"}) {
        // These are the six tables that set the English sentence themselves. The comparison is
        // with the words and not with englishText(), so a change to the base sentence alone
        // doesn't alter what is expected here. "@app" stays in, as nothing has been filled in yet.
        QCOMPARE(textIn(table, "create_account_subtitle"), QStringLiteral("Follow the steps to join @app"));
    }
    // Written out with their closing blanks, because the layout test checks only where blanks and
    // breaks are, not the words around them.
    QCOMPARE(englishText("hero_connect_chat"), QStringLiteral("Connect. Chat.\nShare "));
    QCOMPARE(englishText("powered_by"), QStringLiteral("Powered by "));
}

void TestStringTables::ownEntriesReplaceTextsWithoutTrimming() {
    // A small table made for this test shows the merge rules by themselves, whatever the real
    // languages contain. One own entry replaces a base text and the other has a key the base
    // doesn't know.
    const TranslationEntry base[] = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
    const TranslationEntry own[] = {{"b", " padded\n "}, {"zz", "not in base"}};
    // Has to come before the merge that prints the warning. It also works as a check: the test
    // fails if this exact message doesn't appear.
    QTest::ignoreMessage(QtWarningMsg, "translations: dropping text for unknown key zz");
    const TranslationTable table = TranslationTable::fromEntries(base).withOwnEntries(own);
    // A replaced text keeps the place of its key, and the unknown key adds none. This is why the
    // finished tables can be compared with the order of the base.
    QCOMPARE(table.keys(), QStringList({"a", "b", "c"}));
    // Blanks and line breaks come through untouched. Texts such as "powered_by" depend on it,
    // since trimming during the merge would remove their closing blank.
    QCOMPARE(table.value("b").value_or(QString()), QStringLiteral(" padded\n "));
    QVERIFY(!table.contains("zz"));
    // value() gives an empty optional for a missing key, which is what textIn() and englishText()
    // turn into an empty string.
    QVERIFY(!table.value("zz"));
    // The source table is untouched.
    QCOMPARE(TranslationTable::fromEntries(base).value("b").value_or(QString()), QStringLiteral("B"));
}

// No GUI application is started. The check for rich text comes from Qt's GUI library but only
// examines a string, so it works without one.
QTEST_GUILESS_MAIN(TestStringTables)
#include "tst_string_tables.moc"
