#pragma once
// A procedure that ended the program (framework::ProgramEnd) hands its text
// here; the frame is asked to close, which closes every procedure thread's
// windows and waits for the threads, and ProgramMain shows the text last.

#include <optional>
#include <string>

namespace brenvik::shell {

// The thread that runs the frame, which a request asks to close.
void set_frame_thread(int thread);
// The first request's text wins; later ones only ask the frame again.
void request_program_end(std::string text);
// The text of the request, if one was made since the last reset.
std::optional<std::string> program_end_text();
void reset_program_end();

}  // namespace brenvik::shell
