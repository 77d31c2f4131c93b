#pragma once
#include <filesystem>

// The endpoint implementations of one running emulator.
#include "server/AccountService.h"
#include "server/AdminOperations.h"
#include "server/ContentService.h"
#include "server/GameService.h"
#include "server/PasswordReset.h"
#include "server/PaymentService.h"
#include "server/PlayTime.h"
#include "server/RealNameService.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

struct Services {
  Services(ServerContext& context, const std::filesystem::path& seedFile)
      : accounts(context),
        playTime(context),
        realName(context),
        game(context),
        payments(context),
        content(context),
        passwordReset(context),
        admin(context, seedFile) {}
  AccountService accounts;
  PlayTime playTime;
  RealNameService realName;
  GameService game;
  PaymentService payments;
  ContentService content;
  PasswordReset passwordReset;
  AdminOperations admin;
};

}  // namespace keltar::devserver
