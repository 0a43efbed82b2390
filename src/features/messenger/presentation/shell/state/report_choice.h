#pragma once

#include <QString>

#include "core/chat/chat_report_category.h"

// What the report dialog answers: the chosen category and the trimmed details.
struct ReportChoice {
    qint64 categoryId = 0;
    QString reason;

    bool operator==(const ReportChoice&) const = default;
};

// One entry of the report dialog's drop-down: the category and its indented label.
struct ReportOption {
    ChatReportCategory category;
    QString label;
};
