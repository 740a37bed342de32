/*
 * Runs an openssl child process for as long as the object lives. The constructor makes the
 * certificate in a temp folder, picks a port, starts the server and waits for it to accept
 * connections. A failure on the way is kept in problem_, so check Available() before using Url().
 * Serve writes into the folder the server runs in, so replies can be added while it is up.
 */
#pragma once
// An https server on 127.0.0.1 for redirect tests: `openssl s_server -HTTP` answering GET /<name> with the
// raw reply written to <name>, under a self-signed certificate made for the test (CaFile() trusts it).
// Available() is false, with the reason, when the openssl tool is missing or the server does not start.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/platform/services/temp_folder.h"

extern char** environ;

namespace platform::testing {

class TlsLoopbackServer {
 public:
  TlsLoopbackServer() {
    // Joining an empty name leaves a trailing separator, so file names can be appended directly.
    const std::string dir = (folder_ / "").string();
    // The address is also given as an IP subjectAltName, because the URL names its host by IP and
    // certificate checks compare against that entry.
    const std::string make =
        "cd '" + dir +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 1"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      problem_ = "the openssl tool is missing or cannot make a certificate";
      return;
    }
    port_ = FreePort();
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    const std::string cert = dir + "cert.pem";
    const std::string key = dir + "key.pem";
    // The array holds pointers into accept, cert and key, so those strings must live until the
    // spawn call. The null entry ends the list.
    const char* argv[] = {"openssl", "s_server",   "-quiet", "-HTTP",     "-accept", accept.c_str(),
                          "-cert",   cert.c_str(), "-key",   key.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // With -HTTP the server looks up requested names relative to its working directory, so it has
    // to start in the folder Serve writes to.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const int rc = posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      // The spawn call may leave pid_ unspecified on failure; -1 makes the destructor skip it.
      pid_ = -1;
      problem_ = "cannot start openssl s_server";
      return;
    }
    // pid_ is kept on a timeout, so the destructor still stops the child.
    if (!WaitUntilListening()) problem_ = "openssl s_server did not start listening";
  }
  ~TlsLoopbackServer() {
    // A pid of -1 passed to kill would signal far more than one process. Waiting after the signal
    // reaps the child before folder_ is removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TlsLoopbackServer(const TlsLoopbackServer&) = delete;
  TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

  bool Available() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  std::string CaFile() const { return (folder_ / "cert.pem").string(); }
  std::string Url(const std::string& name) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + name;
  }
  // GET /<name> answers `rawReply` (status line, headers, body).
  void Serve(const std::string& name, const std::string& rawReply) const {
    // The temporary stream closes at the end of the statement, so the reply is flushed to the file
    // before Serve returns.
    std::ofstream(folder_ / name, std::ios::binary) << rawReply;
  }

 private:
  // The port in addr stays 0, so bind lets the system choose one and getsockname reads it back.
  // The socket is closed so that openssl can bind the same port. Returns 0 on failure.
  static int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    if (s >= 0) ::close(s);
    return port;
  }
  bool WaitUntilListening() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      // A new socket for each try, since one whose connect failed can't be relied on for another.
      // Tries are 20 ms apart, for up to five seconds.
      int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(port_));
      const bool up = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      if (s >= 0) ::close(s);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  ServicesTempFolder folder_;
  std::string problem_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace platform::testing
