#include "core/net/curl_session.h"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <curl/curl.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "core/base/numbers.h"
#include "core/net/errors.h"
#include "core/net/url.h"

namespace kova {
namespace {

CURLcode initialiseCurl() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

// The completion of one send: hands the result to the awaiting coroutine on its own executor.
class Completion {
 public:
  virtual ~Completion() = default;
  virtual void complete(std::exception_ptr error, HttpResponse response) = 0;
};

template <class Handler>
class HandlerCompletion final : public Completion {
 public:
  explicit HandlerCompletion(Handler handler)
      : handler_(std::move(handler)), work_(asio::make_work_guard(handler_)) {}

  void complete(std::exception_ptr error, HttpResponse response) override {
    auto executor = asio::get_associated_executor(handler_);
    asio::post(executor, [handler = std::move(handler_), error, response = std::move(response)]() mutable {
      asio::get_associated_cancellation_slot(handler).clear();
      std::move(handler)(error, std::move(response));
    });
    work_.reset();
  }

 private:
  Handler handler_;
  asio::executor_work_guard<asio::associated_executor_t<Handler>> work_;
};

// One request on its way: the easy handle with everything it points to, the answer as it
// arrives, and the completion, which whoever finishes first (the worker or a cancellation)
// takes.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string url;
  std::string method;
  std::optional<std::string> body;
  std::string noProxy;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpResponse response;

  std::mutex mutex;
  std::unique_ptr<Completion> completion;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }

  std::unique_ptr<Completion> take() {
    std::lock_guard lock(mutex);
    return std::move(completion);
  }
};

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

bool isSafeValue(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

[[noreturn]] void refuse(CURLcode code, const std::string& message) { throw TransportError(code, message); }

// The hosts that never go through a proxy: the loopback names and ranges, and whatever the
// environment's no_proxy adds (setting the option replaces what libcurl would read there).
std::string noProxyList() {
  std::string list = "localhost,127.0.0.0/8,::1";
  const char* env = std::getenv("no_proxy");
  if (!env || !*env) env = std::getenv("NO_PROXY");
  if (env && *env) {
    if (std::string_view(env) == "*") return "*";
    list += ",";
    list += env;
  }
  return list;
}

// The smaller of the positive limits, in whole milliseconds rounded up; 0 when neither is one.
long timeoutMilliseconds(double request, double session) {
  double limit = 0;
  for (double t : {request, session}) {
    if (t > 0 && (limit == 0 || t < limit)) limit = t;  // NaN fails "t > 0"
  }
  if (limit == 0) return 0;
  return static_cast<long>(clampToInt64(std::ceil(limit * 1000), 1, LONG_MAX));
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->response.body.append(data, size * count);
  return size * count;
}

// One header line of the answer. A status line starts the answer's fields anew, so the fields
// of an interim answer (100 Continue) are dropped.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  auto& headers = transfer->response.headers;
  if (line.starts_with("HTTP/")) {
    headers.clear();
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    std::string more = trimmed(line);
    if (!headers.empty() && !more.empty()) headers.back().value += " " + more;
  } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    headers.push_back({trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))});
  }
  return size * count;
}

void appendHeader(curl_slist*& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list, line.c_str());
  if (!next) refuse(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  list = next;
}

// The header line in libcurl's form: "Name: value", or "Name;" for an empty value (libcurl
// reads "Name:" as "do not send this header").
std::string headerLine(const HttpHeader& h) { return h.value.empty() ? h.name + ";" : h.name + ": " + h.value; }

std::shared_ptr<Transfer> prepare(HttpRequest request, const CurlSession::Options& options) {
  std::optional<UrlParts> parts = UrlParts::split(request.url);
  if (!parts || !parts->scheme || parts->host().empty()) {
    refuse(CURLE_URL_MALFORMAT, curl_easy_strerror(CURLE_URL_MALFORMAT));
  }
  if (!isToken(request.method)) refuse(CURLE_BAD_FUNCTION_ARGUMENT, "The request's method is not an HTTP token.");

  std::vector<HttpHeader> headers = request.headers;
  for (const HttpHeader& h : options.headers) {
    if (!headerValue(headers, h.name)) headers.push_back(h);
  }
  for (const HttpHeader& h : headers) {
    if (!isToken(h.name) || !isSafeValue(h.value)) {
      refuse(CURLE_BAD_FUNCTION_ARGUMENT, "A request header holds a character that HTTP does not allow.");
    }
  }

  auto transfer = std::make_shared<Transfer>();
  transfer->url = std::move(request.url);
  transfer->method = std::move(request.method);
  transfer->body = std::move(request.body);
  transfer->noProxy = noProxyList();
  for (const HttpHeader& h : headers) appendHeader(transfer->headerList, headerLine(h));
  if (!headerValue(headers, "Expect")) appendHeader(transfer->headerList, "Expect:");
  if (transfer->body && !headerValue(headers, "Content-Type")) appendHeader(transfer->headerList, "Content-Type:");

  CURL* easy = curl_easy_init();
  if (!easy) refuse(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
  transfer->easy = easy;

  CURLcode status = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (status == CURLE_OK) status = curl_easy_setopt(easy, option, value);
  };
  set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  set(CURLOPT_URL, transfer->url.c_str());
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOPROXY, transfer->noProxy.c_str());
  set(CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeout, options.timeout));
  set(CURLOPT_WRITEFUNCTION, onBody);
  set(CURLOPT_WRITEDATA, transfer.get());
  set(CURLOPT_HEADERFUNCTION, onHeader);
  set(CURLOPT_HEADERDATA, transfer.get());
  set(CURLOPT_HTTPHEADER, transfer->headerList);
  if (transfer->body) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body->size()));
    set(CURLOPT_POSTFIELDS, transfer->body->data());
    set(CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
  } else if (transfer->method == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else if (transfer->method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else {
    set(CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
  }
  if (status != CURLE_OK) refuse(status, curl_easy_strerror(status));
  return transfer;
}

}  // namespace

// The thread that runs every transfer of one session through one multi handle. Other threads
// hand it transfers to start and to drop, and wake it from its wait.
struct CurlSession::Worker {
  CURLM* multi = nullptr;
  std::thread thread;

  std::mutex mutex;
  std::vector<std::shared_ptr<Transfer>> starting;  // guarded by mutex
  std::vector<std::shared_ptr<Transfer>> dropping;  // guarded by mutex
  bool stopping = false;                            // guarded by mutex

  std::map<CURL*, std::shared_ptr<Transfer>> running;  // the worker's own

  Worker() {
    multi = curl_multi_init();
    if (!multi) throw TransportError(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    thread = std::thread([this] { run(); });
  }
  ~Worker() { curl_multi_cleanup(multi); }

  void start(std::shared_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex);
      if (!stopping) {
        starting.push_back(std::move(transfer));
        transfer = nullptr;
      }
    }
    if (transfer) {
      if (auto completion = transfer->take()) completion->complete(std::make_exception_ptr(cancellationError()), {});
      return;
    }
    curl_multi_wakeup(multi);
  }

  void drop(std::shared_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex);
      if (stopping) return;
      dropping.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi);
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
  }

  void finish(Transfer& transfer, CURLcode result) {
    std::unique_ptr<Completion> completion = transfer.take();
    if (!completion) return;  // cancelled: the late result is dropped
    if (result != CURLE_OK) {
      std::string text = trimmed(transfer.errorBuffer);
      if (text.empty()) text = curl_easy_strerror(result);
      completion->complete(std::make_exception_ptr(TransportError(result, text)), {});
      return;
    }
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    transfer.response.status = static_cast<int>(code);
    completion->complete(nullptr, std::move(transfer.response));
  }

  void remove(CURL* easy) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::shared_ptr<Transfer> transfer = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, easy);
  }

  void run() {
    while (true) {
      std::vector<std::shared_ptr<Transfer>> toStart;
      std::vector<std::shared_ptr<Transfer>> toDrop;
      bool stop = false;
      {
        std::lock_guard lock(mutex);
        toStart.swap(starting);
        toDrop.swap(dropping);
        stop = stopping;
      }
      for (auto& transfer : toStart) {
        CURLMcode added = curl_multi_add_handle(multi, transfer->easy);
        if (added == CURLM_OK) {
          running.emplace(transfer->easy, transfer);
        } else if (auto completion = transfer->take()) {
          completion->complete(std::make_exception_ptr(TransportError(CURLE_FAILED_INIT, curl_multi_strerror(added))), {});
        }
      }
      for (auto& transfer : toDrop) remove(transfer->easy);
      if (stop) {
        for (auto& [easy, transfer] : running) {
          curl_multi_remove_handle(multi, easy);
          if (auto completion = transfer->take()) completion->complete(std::make_exception_ptr(cancellationError()), {});
        }
        running.clear();
        return;
      }

      int active = 0;
      curl_multi_perform(multi, &active);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = running.find(easy);
        if (it == running.end()) continue;
        std::shared_ptr<Transfer> transfer = it->second;
        remove(easy);
        finish(*transfer, result);
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
};

CurlSession::CurlSession(Options options) : options_(std::move(options)) {
  if (CURLcode init = initialiseCurl(); init != CURLE_OK) throw TransportError(init, curl_easy_strerror(init));
  worker_ = std::make_shared<Worker>();
}

CurlSession::~CurlSession() { worker_->stop(); }

asio::awaitable<HttpResponse> CurlSession::send(HttpRequest request) {
  std::shared_ptr<Transfer> transfer = prepare(std::move(request), options_);
  std::shared_ptr<Worker> worker = worker_;
  asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) throw cancellationError();

  auto initiate = [worker, transfer](auto handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    transfer->completion = std::make_unique<HandlerCompletion<decltype(handler)>>(std::move(handler));
    if (slot.is_connected()) {
      std::weak_ptr<Worker> weakWorker = worker;
      slot.assign([weakWorker, transfer](asio::cancellation_type type) {
        if (type == asio::cancellation_type::none) return;
        if (auto completion = transfer->take()) completion->complete(std::make_exception_ptr(cancellationError()), {});
        if (auto w = weakWorker.lock()) w->drop(transfer);
      });
    }
    worker->start(transfer);
  };
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, HttpResponse)>(
      std::move(initiate), asio::use_awaitable);
}

std::shared_ptr<HttpSession> makeDefaultSession(double timeout) {
  CurlSession::Options options;
  options.timeout = timeout;
  options.headers.push_back({"User-Agent", std::string(defaultUserAgent)});
  return std::make_shared<CurlSession>(std::move(options));
}

}  // namespace kova
