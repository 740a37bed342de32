// tether-registry-login URL LOGIN: logs in to a package registry with the password read from standard input
// (never from the command line, where other users could read it). Prints the registry's answer.
// Exit status: 0 the registry accepted the login, 1 it refused it, 2 bad arguments or no answer.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/http_operation.h"
#include "toolkit/web/password_string.h"
#include "toolkit/web/velto_registry.h"

namespace {

using toolkit::web::PasswordString;
using toolkit::web::VeltoRegistry;
using toolkit::web::WebHelper;

constexpr int kAccepted = 0;
constexpr int kRefused = 1;
constexpr int kBadArgumentsOrNoAnswer = 2;

// One line; on a terminal the typing is not echoed.
bool ReadPassword(PasswordString& password) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::cerr << "Password: " << std::flush;
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line)) || !line.empty();
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  password.Value(std::move(line));
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]).empty()) {
    std::cerr << "usage: tether-registry-login URL LOGIN   (the password is read from standard input)\n";
    return kBadArgumentsOrNoAnswer;
  }
  const std::string url = argv[1];
  const std::string login = argv[2];
  PasswordString password;
  if (!ReadPassword(password)) {
    std::cerr << "tether-registry-login: no password on standard input\n";
    return kBadArgumentsOrNoAnswer;
  }
  if (std::string why = VeltoRegistry::CheckLogin(url, login, password.Value()); !why.empty()) {
    std::cerr << "tether-registry-login: " << why << "\n";
    return kBadArgumentsOrNoAnswer;
  }

  platform::Engine engine;
  int status = -1;
  VeltoRegistry::Auth(url, login, password, WebHelper::OnResponse([&](const platform::HttpOperation& op) {
                        std::cout << op.Body() << std::endl;
                        status = kAccepted;
                      }),
                      WebHelper::OnResponse([&](const platform::HttpOperation& op) {
                        if (op.StatusCode() > 0) {
                          std::cout << op.Body() << std::endl;
                          std::cerr << "tether-registry-login: the registry refused the login (HTTP "
                                    << op.StatusCode() << ")\n";
                          status = kRefused;
                        } else {
                          std::cerr << "tether-registry-login: no answer: " << op.Error() << "\n";
                          status = kBadArgumentsOrNoAnswer;
                        }
                      }));
  // The request's own time-out bounds this loop.
  constexpr float kFrame = 1.0f / 60.0f;
  while (status < 0) {
    engine.Tick(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}
