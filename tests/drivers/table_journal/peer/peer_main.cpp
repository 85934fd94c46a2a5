// table_peer: a second process on a table file, driven over its standard
// input and output (peer_session.h). It dies on its own after a while so a
// test that loses track of it leaves nothing running.

#include <unistd.h>

#include <csignal>

#include "drivers/table_journal/peer/peer_session.h"

int main() {
  ::alarm(60);
  std::signal(SIGPIPE, SIG_IGN);
  brenvik::table::peer::PeerSession(STDIN_FILENO, STDOUT_FILENO).run();
  return 0;
}
