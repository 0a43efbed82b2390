#pragma once

#include "core/config/app_settings.h"

#include <QCoroTask>
#include <QPointer>

class ApiHttpClient;

// Fetches the remote settings; the only request that never carries the session token.
class AppSettingsApiClient {
public:
    explicit AppSettingsApiClient(ApiHttpClient* http);
    QCoro::Task<AppSettings> fetchSettings();

private:
    QPointer<ApiHttpClient> http_;
};
