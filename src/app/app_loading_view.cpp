/*
 * Centres a spinner in the single cell of a grid layout, which keeps it central at any size.
 */
#include "app/app_loading_view.h"

#include "core/theme/circular_progress_indicator.h"

#include <QGridLayout>

AppLoadingView::AppLoadingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appLoadingView"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new CircularProgressIndicator(this, 28, 2.6), 0, 0, Qt::AlignCenter);
}
