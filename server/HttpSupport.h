#pragma once
// Plumbing between HTTP and the endpoint functions: scrambled bodies in and out, form parameters
// in and JSON out, and the guard that turns any failure into a reply.
#include <functional>
#include <string>

#include "server/HttpRouter.h"

#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

// An endpoint gets the request's parameters and the base URL the client used (for links).
using Endpoint =
    std::function<platform::Value(const platform::Value& params, const std::string& base)>;

// The SDK's scrambled body in, the reply format out (Base64 without line breaks, gzip). A body
// that does not decode gets status 400 and a failure reply whose message stands under every key
// the SDK reads a message from.
http::Router::Handler scrambledEndpoint(ServerContext& context, Endpoint endpoint);
// Form (or query) parameters in, JSON out.
http::Router::Handler plainEndpoint(Endpoint endpoint);

// The address of the client whose request the calling thread is answering ("" outside one), for
// limits per client address.
const std::string& clientAddress();

// The failure reply of a request that could not be read or answered.
platform::Value failureReply(const std::string& message);
// The form and query parameters of a request as an object of texts (the first value of each
// name); nothing when one is not valid UTF-8.
std::optional<platform::Value> formParams(const http::Request& request);

// "http://host:port/" as the client addressed the server (its Host header), so links in replies
// and pages lead back the way the client came.
std::string requestBase(const http::Request& request);
// A stored link: absolute as it is, otherwise relative to the base URL.
std::string absoluteLink(const std::string& base, const std::string& link);

}  // namespace keltar::devserver
