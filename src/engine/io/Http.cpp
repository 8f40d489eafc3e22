/*
 * Runs HTTP requests in the background and publishes their results only when the owner polls.
 * Submitting puts a job in a queue guarded by a mutex; the worker thread takes it, drives it
 * through one curl multi handle and appends the outcome to a second guarded list. Poll() empties
 * that list and writes the outcomes into the shared request objects, so the worker itself never
 * changes a request. The scripted client needs no thread: it records calls, and its Poll() picks
 * each answer by rule. Both clients share the helpers that judge URLs and status codes, so they
 * agree on what counts as success.
 */
#include "engine/io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <thread>

namespace engine {

// WebRequest befriends IHttpClient alone and friendship is not inherited, so derived clients have
// to complete their requests through this function.
void IHttpClient::Deliver(WebRequest& request, WebResponse response) {
    request.mResult = response.result;
    request.mCode = response.code;
    request.mText = std::move(response.text);
    request.mError = std::move(response.error);
    request.mAnswered = response.answered;
    request.mDone = true;
}

// The field {"a b", "1&2"} becomes "a+b=1%262": '&' is 0x26, whose two halves index HEX. Escaping
// '&' and '=' inside names and values keeps them apart from the separators added below.
std::string UrlEncodeForm(const FormFields& fields) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    auto encode = [&out](const std::string& s) {
        // Unsigned, because a negative char would make c >> 4 an index outside HEX.
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                c == '-' || c == '.' || c == '_') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += HEX[c >> 4];
                out += HEX[c & 0x0F];
            }
        }
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '&';
        encode(fields[i].first);
        out += '=';
        encode(fields[i].second);
    }
    return out;
}

// An error status keeps its body and counts as answered: 404 gives ProtocolError, "HTTP 404" and
// whatever page the server sent.
WebResponse ResponseForStatus(long code, std::string body) {
    if (code >= 200 && code < 300) return {WebRequest::Result::Success, code, std::move(body), "", true};
    return {WebRequest::Result::ProtocolError, code, std::move(body), "HTTP " + std::to_string(code), true};
}

bool IsHttpUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

namespace {

const char* const REJECTED_SCHEME = "only http and https URLs are allowed";

// `answered` keeps its default of false and the code is 0, which tells these outcomes from a
// server's error status.
WebResponse Failure(std::string error) {
    return {WebRequest::Result::ConnectionError, 0, "", std::move(error)};
}

// A non-positive or NaN time-out would mean "wait for ever" to libcurl.
double SaneTimeout(double seconds) {
    // Infinity is replaced too, since Start() converts the value to whole milliseconds in a long.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 10.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CurlHttpClient

namespace {

// One transfer with the memory libcurl points into while it runs: the body, the header list, the
// error buffer and the Job itself as callback argument. Hence it cannot be copied and is held by
// unique_ptr, so that its address stays put when the vectors holding it grow or shift.
struct Job {
    std::shared_ptr<WebRequest> request;
    std::string url;
    bool post = false;
    std::string body;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 10;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string received;
    bool tooLarge = false;

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        // The handle goes first because it still refers to the header list. It must already have
        // been removed from the multi handle by then.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct Completion {
    std::shared_ptr<WebRequest> request;
    WebResponse response;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    Job* job = static_cast<Job*>(user);
    size_t n = size * count;
    // Tested before appending, so `received` never exceeds the cap; a body of exactly
    // MAX_BODY_BYTES is accepted.
    if (job->received.size() + n > CurlHttpClient::MAX_BODY_BYTES) {
        job->tooLarge = true;
        return 0;  // anything but n aborts the transfer
    }
    job->received.append(data, n);
    return n;
}

WebResponse Outcome(Job& job, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    // Has to come before the general test: an abort by OnData reaches this point as a curl write
    // error and would otherwise be reported as a connection failure.
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {WebRequest::Result::ProtocolError, status, "", "response too large"};
    if (code == CURLE_TOO_MANY_REDIRECTS)
        return {WebRequest::Result::ProtocolError, status, "", "too many redirects"};
    // The buffer holds curl's detailed message for this transfer; the generic text for the code
    // stands in when it is empty.
    if (code != CURLE_OK) return Failure(job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code));
    return ResponseForStatus(status, std::move(job.received));
}

// curl_global_init is for the whole process, so several clients share one call. Each constructor
// passes call_once before it reads gCurlReady, which therefore needs no lock.
std::once_flag gCurlInit;
bool gCurlReady = false;

}  // namespace

struct CurlHttpClient::Impl {
    std::string userAgent;
    std::string caBundle;
    CURLM* multi = nullptr;
    std::thread worker;
    // Touched only by the thread that owns the client. The agent, bundle and multi handle above
    // are set before the worker starts and not reassigned while it runs.
    bool workerRunning = false;

    mutable std::mutex mutex;
    bool stop = false;                        // guarded by mutex
    std::vector<std::unique_ptr<Job>> queue;  // guarded: waiting for the worker to start them
    std::vector<Completion> done;             // guarded: finished, waiting for Poll()
    size_t inFlight = 0;                      // guarded: queued or running

    std::vector<std::unique_ptr<Job>> active;  // worker thread only

    // Takes the mutex itself, so the caller must not hold it. The job must have been counted by
    // Submit() and its handle must not be attached to the multi handle. The result is stored and
    // the count lowered under one lock, and the job is destroyed only after that lock is released,
    // so cleaning up a transfer does not hold up the main thread.
    void Finish(std::unique_ptr<Job> job, WebResponse response) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back({std::move(job->request), std::move(response)});
        --inFlight;
    }

    // Takes ownership of the job: it ends up in `active` when the transfer starts, or in `done`
    // through Finish() when it cannot.
    void Start(std::unique_ptr<Job> job) {
        CURL* e = curl_easy_init();
        if (!e) {
            Finish(std::move(job), Failure("could not create a transfer"));
            return;
        }
        job->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
        // Keeps libcurl from using signals for time-outs, which does not work well in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // IsHttpUrl saw only the first URL; the targets of redirects are chosen by servers, so
        // curl has to apply the limit to them.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        // Rounded up because 0 means no limit to curl: 0.0004 seconds becomes 1 ms, where
        // truncation would give 0.
        long totalMs = static_cast<long>(std::ceil(job->timeoutSeconds * 1000));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
        long connectMs = static_cast<long>(std::ceil(job->connectTimeoutSeconds * 1000));
        // Connecting never gets longer than the whole request: limits of 2 and 10 seconds give
        // 2000 ms for both.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(totalMs, connectMs));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
        // Refuses early when the server announces the size; OnData catches the others.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_BODY_BYTES));
        if (job->post) {
            job->headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
            // No "Expect: 100-continue" round trip for a small form.
            if (job->headers) job->headers = curl_slist_append(job->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->headers);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->body.size()));
            // libcurl keeps this pointer without copying the data, so the body has to stay
            // unchanged in the Job until the handle is cleaned up.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, job->body.c_str());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Finish(std::move(job), Failure("could not start the transfer"));
            return;
        }
        active.push_back(std::move(job));
    }

    // Body of the worker thread. Each round takes the new jobs, lets curl advance the transfers,
    // collects those that ended and then sleeps in curl_multi_poll. The multi handle is driven
    // from this thread alone; others only wake it.
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Leaves before the queue is taken, so jobs that were never started are still
                // there for the cancelling below.
                if (stop) break;
                // The swap keeps the lock short; starting the transfers happens outside it.
                fresh.swap(queue);
            }
            for (auto& job : fresh) Start(std::move(job));

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* e = msg->easy_handle;
                CURLcode code = msg->data.result;  // msg dies with remove_handle below
                auto it =
                    std::find_if(active.begin(), active.end(), [e](const auto& j) { return j->easy == e; });
                if (it == active.end()) continue;
                // Moved out before the erase, which would otherwise destroy the job and its handle
                // while the handle is still attached to the multi handle.
                std::unique_ptr<Job> job = std::move(*it);
                active.erase(it);
                curl_multi_remove_handle(multi, e);
                // Outcome() reads the status from the easy handle, so it must run before Finish()
                // gives the job away.
                WebResponse response = Outcome(*job, code);
                Finish(std::move(job), std::move(response));
            }
            // Returns early for socket activity, curl's own timers and curl_multi_wakeup from Get or stop.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }

        for (auto& job : active) {
            // Detached first, because Finish() destroys the job and with it the easy handle.
            curl_multi_remove_handle(multi, job->easy);
            Finish(std::move(job), Failure("cancelled"));
        }
        active.clear();
        std::vector<std::unique_ptr<Job>> rest;
        {
            // The queue is emptied into a local list because Finish() locks the same mutex;
            // calling it with the lock held would deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            rest.swap(queue);
        }
        for (auto& job : rest) Finish(std::move(job), Failure("cancelled"));
    }

    std::shared_ptr<WebRequest> Submit(const char* method, const std::string& url, bool post,
                                       std::string body, double timeoutSeconds, double connectTimeoutSeconds) {
        auto request = std::make_shared<WebRequest>(method, url);
        std::string refusal;
        if (!IsHttpUrl(url))
            refusal = REJECTED_SCHEME;
        else if (!workerRunning)
            refusal = "HTTP is not available";
        if (!refusal.empty()) {
            // Still answered in Poll(), like every other outcome.
            std::lock_guard<std::mutex> lock(mutex);
            // Goes straight to `done` without touching inFlight, which counts only jobs handed to
            // the worker.
            done.push_back({request, Failure(refusal)});
            return request;
        }
        auto job = std::make_unique<Job>();
        job->request = request;
        job->url = url;
        job->post = post;
        job->body = std::move(body);
        job->timeoutSeconds = SaneTimeout(timeoutSeconds);
        job->connectTimeoutSeconds = SaneTimeout(connectTimeoutSeconds);
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(job));
            ++inFlight;
        }
        // Cuts short the worker's sleep of up to a second. If the worker is not sleeping yet, its
        // next curl_multi_poll returns at once, so the wake-up is not lost.
        curl_multi_wakeup(multi);
        return request;
    }
};

CurlHttpClient::CurlHttpClient(const std::string& version) : CurlHttpClient(version, "") {}

CurlHttpClient::CurlHttpClient(const std::string& version, const std::string& caBundleFile)
    : mImpl(std::make_unique<Impl>()) {
    mImpl->caBundle = caBundleFile;
    std::call_once(gCurlInit, [] { gCurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    mImpl->userAgent = "dotjump/" + version;
    // Leaves workerRunning false, so the client still works as an object and Submit() answers each
    // request with a failure.
    if (!gCurlReady) return;
    mImpl->multi = curl_multi_init();
    if (!mImpl->multi) return;
    try {
        // The thread holds a plain pointer to the Impl; the destructor joins it before the Impl is
        // freed.
        mImpl->worker = std::thread([impl = mImpl.get()] { impl->Run(); });
        mImpl->workerRunning = true;
    } catch (const std::exception&) {
        // Without a thread every request fails with a ConnectionError; the game goes on offline.
    }
}

CurlHttpClient::~CurlHttpClient() {
    // The order matters: set stop, wake the worker, join it, deliver what it left behind, and only
    // then release the multi handle, from which the worker has detached its transfers before
    // ending.
    if (mImpl->workerRunning) {
        {
            std::lock_guard<std::mutex> lock(mImpl->mutex);
            mImpl->stop = true;
        }
        curl_multi_wakeup(mImpl->multi);
        mImpl->worker.join();
    }
    // Nobody polls this client again: hand every request its outcome now rather than leave it in progress.
    Poll();
    if (mImpl->multi) curl_multi_cleanup(mImpl->multi);
}

std::shared_ptr<WebRequest> CurlHttpClient::Get(const std::string& url, double timeoutSeconds,
                                                double connectTimeoutSeconds) {
    return mImpl->Submit("GET", url, false, "", timeoutSeconds, connectTimeoutSeconds);
}

std::shared_ptr<WebRequest> CurlHttpClient::PostForm(const std::string& url, const FormFields& fields,
                                                     double timeoutSeconds, double connectTimeoutSeconds) {
    return mImpl->Submit("POST", url, true, UrlEncodeForm(fields), timeoutSeconds, connectTimeoutSeconds);
}

void CurlHttpClient::Poll() {
    std::vector<Completion> ready;
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        // Swapped out so that delivery runs without the lock and the worker can go on storing
        // results.
        ready.swap(mImpl->done);
    }
    for (Completion& c : ready) Deliver(*c.request, std::move(c.response));
}

size_t CurlHttpClient::InFlight() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->inFlight;
}

// ---------------------------------------------------------------------------------------------------------
// FakeHttpClient

std::shared_ptr<WebRequest> FakeHttpClient::Get(const std::string& url, double timeoutSeconds,
                                                double connectTimeoutSeconds) {
    return Record({"GET", url, {}, timeoutSeconds, connectTimeoutSeconds});
}

std::shared_ptr<WebRequest> FakeHttpClient::PostForm(const std::string& url, const FormFields& fields,
                                                     double timeoutSeconds, double connectTimeoutSeconds) {
    return Record({"POST", url, fields, timeoutSeconds, connectTimeoutSeconds});
}

std::shared_ptr<WebRequest> FakeHttpClient::Record(Call call) {
    auto request = std::make_shared<WebRequest>(call.method, call.url);
    // Copied here and moved into the pending list below: the history outlives Poll(), while the
    // pending entry is used up by it.
    mCalls.push_back(call);
    mPending.push_back({request, std::move(call)});
    return request;
}

void FakeHttpClient::Poll() {
    if (mHold) return;
    std::vector<Pending> batch;
    // Taken out first, so a matcher that sends a request itself adds to mPending without
    // disturbing the loop; that request waits for the next Poll().
    batch.swap(mPending);
    for (Pending& p : batch) {
        WebResponse response = mDefault;
        // Comes before the rules, so no rule can make a refused URL succeed.
        if (!IsHttpUrl(p.call.url)) {
            response = Failure(REJECTED_SCHEME);
        } else {
            // Walked from the newest: after Respond(url, 200) and then Respond(url, 500), the
            // request gets 500.
            for (auto rule = mRules.rbegin(); rule != mRules.rend(); ++rule) {
                if (rule->match(p.call)) {
                    response = rule->response;
                    break;
                }
            }
        }
        Deliver(*p.request, std::move(response));
    }
}

FakeHttpClient::Matcher FakeHttpClient::UrlIs(const std::string& url) {
    // Captures its own copy of the URL, since the rule outlives the argument. The comparison is
    // exact, including case and a trailing slash.
    return [url](const Call& c) { return c.url == url; };
}

void FakeHttpClient::Respond(const std::string& url, long code, std::string body) {
    Respond(UrlIs(url), code, std::move(body));
}

void FakeHttpClient::Respond(Matcher match, long code, std::string body) {
    // The response is built once and copied for each request it answers, so one rule can serve
    // many. Earlier rules stay in the list, merely overshadowed.
    mRules.push_back({std::move(match), ResponseForStatus(code, std::move(body))});
}

void FakeHttpClient::Fail(const std::string& url, std::string error) {
    Fail(UrlIs(url), std::move(error));
}

void FakeHttpClient::Fail(Matcher match, std::string error) {
    mRules.push_back({std::move(match), Failure(std::move(error))});
}

void FakeHttpClient::SetDefault(long code, std::string body) {
    // Replaces the single default instead of adding a rule, so rules win over it no matter which
    // was set first.
    mDefault = ResponseForStatus(code, std::move(body));
}

void FakeHttpClient::SetDefaultFail(std::string error) {
    mDefault = Failure(std::move(error));
}

}  // namespace engine
