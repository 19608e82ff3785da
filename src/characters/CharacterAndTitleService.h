#pragma once
// The one place that moves the signed-in user's game characters and titles between the
// application server, the user's local store and the user-defaults store, and that keeps the
// selected character (stored per user under "selectCharacterInfosssMM_<user id>"). Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"

class CharacterAndTitleService {
 public:
  // The save's success flag and error text.
  using SaveCompletion = std::function<void(bool saved, const std::string& error)>;

  static CharacterAndTitleService& singleton();

  CharacterAndTitleService(const CharacterAndTitleService&) = delete;
  CharacterAndTitleService& operator=(const CharacterAndTitleService&) = delete;

  // The name of the selection in the per-user storage: "selectCharacterInfosssMM_<user id>".
  static std::string selectionName();
  // The signed-in user's selection; null unless it is a dictionary with at least one key.
  static base::Json selectedCharacter();

  // ---- Characters ----
  // Request "202" {userid}; a list answer is stored as the user's characters (saveCharachers).
  // Other answers and failures are dropped.
  void getCharacterInfo(const std::string& userId);
  // A list of exactly one record becomes the selection; then the user's stored characters are
  // replaced by the list in one save, after which "characterInfo" is posted with the list as its
  // object and the completion gets the save's flag and error.
  void saveCharachers(const base::Json& characters, const std::string& userId);
  void saveCharachers(const base::Json& characters, const std::string& userId,
                      SaveCompletion successCompletion);
  // Stores each character of the list for the user (characters missing from the list stay).
  // For the signed-in user, with no selection stored, the first of game "2" (else the first)
  // becomes the selection. Anything but a list stores nothing.
  static void saveCharacterArray(const base::Json& characters, const std::string& userId);
  // Stores the record as the selection unless one exists.
  void setFirstCharacter(const base::Json& character);
  // Deletes every stored record of the character id (of every owner); then its titles, the
  // selection when it is this character, posts "roleRemoveNotify" {characterId} and hands the id
  // to the removal hook (the character's team-push preferences go).
  void deleteCharacher(const std::string& characterId);
  // What else a removed character takes along, in the features above this one (the teams'
  // push preferences); the launch connects it. Any thread; nothing without one.
  using RemovalHook = std::function<void(const std::string& characterId)>;
  static void setRemovalHook(RemovalHook hook);
  // Removes the selection when its "id" is the given id.
  void deleteCurrentSelectCharacter(const std::string& characterId);
  // Deletes the stored titles of the character.
  void deleteTitle(const std::string& characterId);

  // ---- Titles ----
  // Request "129" with {userid}, and "hide" "0" when the type is not empty; a dictionary
  // answer's "0" and "1" lists replace the signed-in user's shown and hidden titles (a missing
  // or null list keeps them). Nothing for an empty user id; failures change nothing.
  void getTitleInfo(const std::string& userId, const std::string& type);
  // Replaces the user's stored titles of the hide state (of every state for "") by the list and
  // posts "ritleInfo" with the list as its object once a non-empty list is stored. A value that
  // is not a list changes nothing.
  static void saveTitleInfo(const std::string& userId, const base::Json& titles,
                            const std::string& type);
  // Stores each title of the list (each names its holder); deletes and posts nothing.
  static void saveTitleArray(const base::Json& titles, const std::string& userId);
  // Replaces all the user's stored titles by the list; "ritleInfo" after a non-empty one.
  void saveTitlesOrdered(const base::Json& titles, const std::string& userId);
  // The user's stored titles by the numeric value of "id".
  base::Json getTitlesOrderdFromDBWithUserId(const std::string& userId);
  // Sets "hide" of the stored title; the completion runs when the save is done.
  void changTitleHideState(const std::string& titleId, const std::string& hide,
                           SaveCompletion successCompletion);
  // False only for a dictionary whose "hide" reads as a non-zero integer.
  static bool isShowTitleByDict(const base::Json& title);
  // The index of the first shown title; the list's count when none is shown.
  static int64_t getLightRowFromTitles(const base::Json& titles);
  // The first shown title; null when none.
  static base::Json getShowTitle(const base::Json& titles);

  // The stored characters of a user by "sort", and all the user's titles (empty lists when none).
  base::Json characters(const std::string& userId);
  base::Json titles(const std::string& userId);

 private:
  CharacterAndTitleService() = default;
};
