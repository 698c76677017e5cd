#pragma once

#include "QMHost/HttpClient.h"

#include <vector>

namespace qm::testing {

/// Notes the requests, and answers each when the test says so.
class FakeHttpClient : public host::HttpClient {
public:
    std::vector<host::HttpRequest> requests;

    Subscription send(const host::HttpRequest& request, host::HttpHandlers handlers) override {
        requests.push_back(request);
        waiting.push_back(std::move(handlers));
        return {};
    }

    void answer(std::size_t request, host::HttpResult result) {
        const auto onDone = std::move(waiting.at(request).onDone);
        onDone(std::move(result));
    }

private:
    std::vector<host::HttpHandlers> waiting;
};

} // namespace qm::testing
