#pragma once

#include "dev_json.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

// Other people's text that is markup, naming a local picture: wherever such text were drawn as
// rich text, the picture file would be opened. The probe watches that file and finds the
// labels and tool tips that would draw it.
class MarkupProbe {
public:
    MarkupProbe()
    {
        canary_ = dir_.filePath(QStringLiteral("canary.png"));
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(canary_);
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch_, canary_.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
    }
    ~MarkupProbe() { ::close(watch_); }
    MarkupProbe(const MarkupProbe&) = delete;
    MarkupProbe& operator=(const MarkupProbe&) = delete;

    const QString& canaryPath() const { return canary_; }

    // A name, title or text that is markup showing the canary.
    QString markup(const QString& text = QStringLiteral("x")) const
    {
        return QStringLiteral("<img src=\"%1\"><b>%2</b>").arg(canary_, text);
    }

    // Whether anything opened the canary since the last call.
    bool canaryOpened()
    {
        char buffer[4096];
        bool opened = false;
        while (::read(watch_, buffer, sizeof buffer) > 0)
            opened = true;
        return opened;
    }

    // Draws every window as the member sees it and every tool tip as the toolkit would show it,
    // those of widgets and those the rows of item views give; returns the labels and tool tips
    // that render outside text as markup.
    QStringList richTextIn(const QList<QWidget*>& roots) const
    {
        QStringList found;
        const auto isMarkup = [](const QString& text, Qt::TextFormat format) {
            if (!text.contains(QLatin1String("<img")))
                return false;
            return format == Qt::RichText || format == Qt::MarkdownText
                || (format == Qt::AutoText && Qt::mightBeRichText(text));
        };
        for (QWidget* root : roots) {
            if (!root)
                continue;
            root->grab();
            QList<QWidget*> widgets = root->findChildren<QWidget*>();
            widgets.prepend(root);
            for (QWidget* widget : widgets) {
                const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('/')
                    + widget->objectName();
                if (auto* label = qobject_cast<QLabel*>(widget); label && isMarkup(label->text(), label->textFormat()))
                    found << QStringLiteral("label ") + name;
                const QString tip = widget->toolTip();
                if (!tip.isEmpty()) {
                    showAsToolTip(tip);
                    if (isMarkup(tip, Qt::AutoText))
                        found << QStringLiteral("tool tip ") + name;
                }
                auto* view = qobject_cast<QAbstractItemView*>(widget);
                for (const QString& rowTip : itemToolTips(view ? view->model() : nullptr)) {
                    // Only a tip with a tag can open the canary (an emoji grid has thousands).
                    if (!rowTip.contains(QLatin1Char('<')))
                        continue;
                    showAsToolTip(rowTip);
                    if (isMarkup(rowTip, Qt::AutoText))
                        found << QStringLiteral("item tool tip ") + name + QStringLiteral(": ") + rowTip;
                }
            }
        }
        return found;
    }
    QStringList richTextInAllWindows() const { return richTextIn(QApplication::topLevelWidgets()); }

    // The demo seed with markup in every text other members or the server write.
    Json seedWithMarkup(Json seed) const
    {
        const auto mark = [this](Json& object, const char* key) {
            if (object.is_object() && object.contains(key) && object[key].is_string())
                object[key] = markup(QString::fromStdString(object[key].get<std::string>())).toStdString();
        };
        for (Json& member : seed["members"]) {
            mark(member, "first_name");
            mark(member, "last_name");
            mark(member, "about");
            for (Json& link : member["social_links"])
                mark(link, "label");
        }
        for (Json& type : seed["reaction_types"])
            mark(type, "title");
        for (Json& sticker : seed["stickers"]) {
            mark(sticker, "title");
            mark(sticker, "pack_name");
        }
        for (Json& category : seed["report_categories"]) {
            mark(category, "category_name");
            mark(category, "category_description");
        }
        for (Json& story : seed["stories"])
            mark(story, "text");
        for (Json& ticket : seed["support_tickets"]) {
            mark(ticket, "subject");
            mark(ticket, "text");
        }
        return seed;
    }

private:
    // As the toolkit shows a tool tip: a label that guesses.
    static void showAsToolTip(const QString& tip)
    {
        QLabel shown(tip);
        shown.grab();
    }

    // The tool tip of every row (and row of a row) of a model, as a view would ask for it.
    static QStringList itemToolTips(const QAbstractItemModel* model, const QModelIndex& parent = {})
    {
        QStringList tips;
        if (!model)
            return tips;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString tip = index.data(Qt::ToolTipRole).toString();
                if (!tip.isEmpty())
                    tips << tip;
                if (column == 0 && model->hasChildren(index))
                    tips << itemToolTips(model, index);
            }
        }
        return tips;
    }

    QTemporaryDir dir_;
    QString canary_;
    int watch_ = -1;
};
