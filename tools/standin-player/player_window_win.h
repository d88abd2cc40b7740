#pragma once
// The stand-in player's main window, of the class other programs look for: the playing
// entry, the transport state and time, and the transport buttons.
#include "message_handler.h"
#include "window_win.h"

namespace standin {

class PlaylistWindow;

class PlayerWindow : public ToolWindow {
 public:
  PlayerWindow(PlayerModel& model, MessageHandler& handler) : model_(model), handler_(handler) {}
  bool Create();
  // The playlist editor to keep up to date, or null.
  void SetPlaylistWindow(PlaylistWindow* playlist) { playlist_ = playlist; }
  // Shows the player's state here and in the playlist editor.
  void Refresh();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wp, LPARAM lp) override;

 private:
  void OnCreate();
  LRESULT OnCommand(WPARAM wp, LPARAM lp);

  PlayerModel& model_;
  MessageHandler& handler_;
  PlaylistWindow* playlist_ = nullptr;
  HWND track_ = nullptr;
  HWND state_ = nullptr;
};

}  // namespace standin
