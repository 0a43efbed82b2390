/*
 * Starts the first camera in the system's list and stops it straight away, with no view attached;
 * having no camera ends the call silently, and a camera error becomes a logged warning.
 */
#include "camera_primer.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QtDebug>

namespace {

void logFailure(const QString& description)
{
    qWarning().noquote() << QStringLiteral("Failed to prime camera access: ") + description;
}

}  // namespace

void CameraPrimer::primeFirstCamera()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty())
        return;
    QCamera camera(cameras.first());
    if (camera.error() != QCamera::NoError) {
        logFailure(camera.errorString());
        return;
    }
    QMediaCaptureSession session;
    session.setCamera(&camera);
    camera.start();
    // Starting can fail even though the check after construction passed; stop() runs either way.
    if (camera.error() != QCamera::NoError)
        logFailure(camera.errorString());
    camera.stop();
}
