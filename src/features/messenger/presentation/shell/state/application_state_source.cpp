/*
 * Holds the application's state and announces each one it is given, even a repeated one. A source
 * from followingApplication is driven by Qt's signal, any other by direct calls to setState.
 */
#include "features/messenger/presentation/shell/state/application_state_source.h"

#include <QGuiApplication>

ApplicationStateSource::ApplicationStateSource(QObject* parent)
    : QObject(parent)
{
}

ApplicationStateSource* ApplicationStateSource::followingApplication(QObject* parent)
{
    auto* source = new ApplicationStateSource(parent);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The signal reports only later changes, so the present state is read first.
        source->state_ = QGuiApplication::applicationState();
        QObject::connect(app, &QGuiApplication::applicationStateChanged, source, &ApplicationStateSource::setState);
    }
    return source;
}

void ApplicationStateSource::setState(Qt::ApplicationState state)
{
    state_ = state;
    Q_EMIT stateChanged(state);
}
