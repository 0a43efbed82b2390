/*
 * Tests the two texts independently, so both errors can come back at once; " ab " trims to two
 * units and fails as a subject.
 */
#include "features/messenger/presentation/support/support_ticket_draft.h"

SupportTicketDraft::Check SupportTicketDraft::check(const QString& subject, const QString& message) {
    Check check;
    if (subject.trimmed().size() < minSubjectLength) check.subjectError = QStringLiteral("subject_too_short");
    if (message.trimmed().size() < minMessageLength) check.messageError = QStringLiteral("message_too_short");
    return check;
}
