#pragma once

#include "QMHost/HttpClient.h"

#include <memory>

class QNetworkAccessManager;

namespace qm::host {

class QtHttpClient final : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;

    Subscription send(const HttpRequest& request, HttpHandlers handlers) override;

private:
    /// Made at the first request: it loads plug-ins and starts a thread, which most runs never need.
    std::unique_ptr<QNetworkAccessManager> network;
};

} // namespace qm::host
