/*
 * Sends the two requests of the user center and turns their replies into callback arguments. The
 * account and game values are read from the shared session when a request is made, so the session
 * must be filled in first. The reply handlers capture the callbacks and not the loader, which may
 * be gone by the time a reply arrives.
 */
#include "sdk/assistant/UserCenterLoader.h"

#include <string>
#include <string_view>

#include "sdk/assistant/VQModelMapper.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"

namespace keltar {

namespace {

using platform::Value;

constexpr const char* kActivityCount = "3";

// Absent session values go out empty, as the form client sends every text it is given.
Value withSessionText(Value fields, std::string_view key, const ShareVale::Text& value) {
  fields[std::string(key)] = value.value_or("");
  return fields;
}

}  // namespace

void UserCenterLoader::loadProfile(ProfileLoaded loaded, MessageFailure refused) const {
  auto& session = ShareVale::sharedInstance();
  Value parameters = Value::object();
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::userName, session.userName());
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::app, session.appID());
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::game, session.gameID());
  parameters = withSessionText(std::move(parameters), "cpsId", session.chanelid());
  // refused is copied into both handlers because a refusal by the server and a failed request each
  // report through it; loaded is needed in one only and is moved. Both are called without a test,
  // so neither may be empty.
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::userProfile), parameters,
      [loaded = std::move(loaded), refused](Value reply) {
        if (serverStatus(platform::member(reply, wire::ContentReply::status)) != ServerStatus::success) {
          refused(platform::textValue(platform::member(reply, wire::ContentReply::message)));
          return;
        }
        const Value* dic = platform::member(reply, wire::ContentReply::data);
        // An accepted reply without the data member still runs loaded, with a default Value, so
        // the receiver has to cope with missing fields.
        loaded(dic ? *dic : Value());
      },
      [refused](platform::HttpError) { refused(std::string("服务器错误")); });
}

void UserCenterLoader::loadActivities(ActivitiesLoaded loaded) const {
  Value parameters = {{wire::ContentRequest::game, ShareVale::sharedInstance().gameID().value_or("")},
                      {wire::ContentRequest::count, kActivityCount}};
  // The failure handler is empty, so a caller must not wait for loaded to end a loading state.
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::activityList), parameters,
      [loaded = std::move(loaded)](Value reply) {
        loaded(modelArray<VQSuHomeMsgModel>(platform::member(reply, wire::ContentReply::lists)));
      },
      [](platform::HttpError) {});
}

}  // namespace keltar
