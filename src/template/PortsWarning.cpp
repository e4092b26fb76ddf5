// The start-up warning's words when the card's ports cannot be reached.
#include "template/MainForm.h"

std::string PortsMissingText(const std::string& Problem) {
#ifdef _WIN32
  (void)Problem;
  return "KELTONT.SYS not detected. Please copy KELTONT.SYS into [NT]/system32/drivers and re-run this setup program.";
#else
  // The port layer's reason says what is wrong and, where someone can mend it, how.
  const std::string why = Problem.empty() ? "every port reads as if no port driver were present" : Problem;
  return "The RT16-4K card's ports cannot be reached: " + why +
         ".\n\nThis program still shows how to set the card's switches and jumper; reading and calibrating the "
         "card need its ports. To explore everything without a card, start \"RT16-4K Settings (simulated card)\" "
         "from the menu.";
#endif
}
