#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/services/Services.h"

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as the caller sees it. It changes only inside its client's Poll(), on the main
// thread, so reading it needs no locking.
class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };

    WebRequest(std::string method, std::string url) : mMethod(std::move(method)), mUrl(std::move(url)) {}

    bool IsDone() const { return mDone; }
    Result GetResult() const { return mResult; }
    // The final HTTP status; 0 when no complete answer arrived.
    long ResponseCode() const { return mCode; }
    // The server's final answer arrived whole (whatever its status); false for connection failures,
    // time-outs, endless redirects and refused bodies.
    bool Answered() const { return mAnswered; }
    const std::string& Text() const { return mText; }
    // Why the request did not succeed; empty on Success.
    const std::string& Error() const { return mError; }
    const std::string& Url() const { return mUrl; }
    const std::string& Method() const { return mMethod; }

private:
    friend class IHttpClient;

    std::string mMethod;
    std::string mUrl;
    bool mDone = false;
    Result mResult = Result::InProgress;
    long mCode = 0;
    bool mAnswered = false;
    std::string mText;
    std::string mError;
};

// What a finished transfer produced, waiting to be handed to its request.
struct WebResponse {
    WebRequest::Result result = WebRequest::Result::ConnectionError;
    long code = 0;
    std::string text;
    std::string error;
    bool answered = false;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // `timeoutSeconds` bounds the whole request, `connectTimeoutSeconds` the connection alone;
    // running out of either ends the request as a ConnectionError.
    virtual std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 10,
                                            double connectTimeoutSeconds = 10) = 0;
    // Sends the fields as an application/x-www-form-urlencoded body (see UrlEncodeForm).
    virtual std::shared_ptr<WebRequest> PostForm(const std::string& url, const FormFields& fields,
                                                 double timeoutSeconds = 10, double connectTimeoutSeconds = 10) = 0;
    // Main thread, once per frame: finished requests become IsDone() here and only here, so a
    // component never sees a request change in the middle of its Update.
    virtual void Poll() = 0;

protected:
    // How an implementation completes a request; call it from Poll() (or from the destructor).
    static void Deliver(WebRequest& request, WebResponse response);
};

// Form encoding as browsers do it: unreserved bytes as they are, space as '+', everything else %XX.
std::string UrlEncodeForm(const FormFields& fields);

// The rule every client applies to a finished answer: 2xx is Success, any other status a ProtocolError.
WebResponse ResponseForStatus(long code, std::string body);

// True for absolute http:// and https:// URLs, the only ones the clients will fetch.
bool IsHttpUrl(const std::string& url);

// libcurl on one worker thread. Requests run concurrently on that thread; results wait in a queue until
// Poll(). Only http and https are fetched, redirects are followed up to MAX_REDIRECTS times (http and
// https only), a body larger than MAX_BODY_BYTES is refused. TLS certificates and host names are always
// verified against the system's CA store (or the bundle given). Nothing is logged: bodies may hold
// user data.
class CurlHttpClient : public IHttpClient {
public:
    static constexpr std::size_t MAX_BODY_BYTES = 4 * 1024 * 1024;
    static constexpr long MAX_REDIRECTS = 5;

    // The User-Agent is "dotjump/<version>".
    explicit CurlHttpClient(const std::string& version = ApplicationInfo{}.version);
    // Trusts the certificates of this PEM bundle instead of the system's store (tests with their own CA).
    CurlHttpClient(const std::string& version, const std::string& caBundleFile);
    // Stops the worker without waiting for transfers to end. Requests still queued or running complete
    // here as ConnectionError "cancelled"; finished ones not yet polled get their real result.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 10,
                                    double connectTimeoutSeconds = 10) override;
    std::shared_ptr<WebRequest> PostForm(const std::string& url, const FormFields& fields, double timeoutSeconds = 10,
                                         double connectTimeoutSeconds = 10) override;
    void Poll() override;

    // Requests the worker has not finished yet (those finished and waiting for Poll() do not count).
    std::size_t InFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The client of tests and of worlds without network. It records every request and answers from a script,
// in Poll() only, choosing the answer when it delivers: the most recently added rule that matches wins,
// else the default answer (a ConnectionError until SetDefault/SetDefaultFail). Non-http URLs are refused
// as the real client refuses them.
class FakeHttpClient : public IHttpClient {
public:
    struct Call {
        std::string method;  // "GET" or "POST"
        std::string url;
        FormFields fields;
        double timeoutSeconds = 0;
        double connectTimeoutSeconds = 0;
    };
    using Matcher = std::function<bool(const Call&)>;

    std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 10,
                                    double connectTimeoutSeconds = 10) override;
    std::shared_ptr<WebRequest> PostForm(const std::string& url, const FormFields& fields, double timeoutSeconds = 10,
                                         double connectTimeoutSeconds = 10) override;
    void Poll() override;

    // Answer requests to exactly this URL, or those the matcher accepts, with this status and body.
    void Respond(const std::string& url, long code, std::string body = "");
    void Respond(Matcher match, long code, std::string body = "");
    // Answer them as a ConnectionError.
    void Fail(const std::string& url, std::string error = "connection refused");
    void Fail(Matcher match, std::string error = "connection refused");
    void SetDefault(long code, std::string body = "");
    void SetDefaultFail(std::string error);

    // While held, Poll() answers nothing and requests stay in progress; SetHold(false) releases them to
    // the next Poll().
    void SetHold(bool hold) { mHold = hold; }
    bool Held() const { return mHold; }

    const std::vector<Call>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    // Requests not answered yet.
    std::size_t PendingCount() const { return mPending.size(); }

private:
    struct Rule {
        Matcher match;
        WebResponse response;
    };
    struct Pending {
        std::shared_ptr<WebRequest> request;
        Call call;
    };

    std::shared_ptr<WebRequest> Record(Call call);
    static Matcher UrlIs(const std::string& url);

    std::vector<Call> mCalls;
    std::vector<Pending> mPending;
    std::vector<Rule> mRules;
    WebResponse mDefault{WebRequest::Result::ConnectionError, 0, "", "no answer scripted"};
    bool mHold = false;
};

namespace Wait {
// Resume once the request is done (at the earliest on the frame after its client's Poll delivered it).
inline detail::ConditionAwaiter Request(std::shared_ptr<WebRequest> r) {
    return Until([r = std::move(r)] { return !r || r->IsDone(); });
}
}  // namespace Wait

}  // namespace engine
