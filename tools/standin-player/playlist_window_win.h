#pragma once
// The stand-in player's playlist editor, of the class other programs look for: the
// playlist with the current entry selected. Double-clicking an entry plays it.
#include <string>
#include <vector>

#include "message_handler.h"
#include "window_win.h"

namespace standin {

class PlayerWindow;

class PlaylistWindow : public ToolWindow {
 public:
  PlaylistWindow(PlayerModel& model, MessageHandler& handler, PlayerWindow& player)
      : model_(model), handler_(handler), player_(player) {}
  bool Create(HWND owner);
  void Refresh();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wp, LPARAM lp) override;

 private:
  void OnCreate();
  void OnDoubleClick();

  PlayerModel& model_;
  MessageHandler& handler_;
  PlayerWindow& player_;
  HWND list_ = nullptr;
  // What the list box shows, to refill it only when the playlist changed.
  std::vector<std::string> shown_;
};

}  // namespace standin
