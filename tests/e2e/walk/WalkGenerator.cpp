#include "tests/e2e/walk/WalkGenerator.h"

#include "tests/e2e/walk/PlayerModel.h"

#include <cstdint>
#include <random>

namespace {

const WalkCommand& Named(const char* name)
{
  return *FindWalkCommand(QString::fromLatin1(name));
}

// One of the commands, as often as their weights say. Drawn from the engine's own numbers rather than through a
// distribution of the standard library, whose draws differ between libraries: a seed is the same walk everywhere.
const WalkCommand& PickByWeight(std::mt19937& random, const std::vector<const WalkCommand*>& commands)
{
  std::uint32_t total = 0;
  for (const WalkCommand* command : commands) {
    total += static_cast<std::uint32_t>(command->weight);
  }
  std::uint32_t drawn = random() % total;
  for (const WalkCommand* command : commands) {
    const auto weight = static_cast<std::uint32_t>(command->weight);
    if (drawn < weight) {
      return *command;
    }
    drawn -= weight;
  }
  return *commands.back();
}

std::vector<const WalkCommand*> CommandsWhere(bool (*wanted)(const WalkCommand&))
{
  std::vector<const WalkCommand*> chosen;
  for (const WalkCommand& command : WalkCommands()) {
    if (wanted(command)) {
      chosen.push_back(&command);
    }
  }
  return chosen;
}

}  // namespace

QStringList GenerateWalk(const std::vector<WalkVideo>& playList, quint32 seed, int steps)
{
  const auto anyStep = CommandsWhere([](const WalkCommand& c) { return c.weight > 0; });
  const auto quits = CommandsWhere([](const WalkCommand& c) { return c.action == WalkAction::Quit; });
  std::mt19937 random(seed);
  PlayerModel model(playList);
  model.apply(Named("launch"));
  QStringList walk;
  while (walk.size() < steps) {
    const qsizetype left = steps - walk.size();
    const PlayerState& state = model.state();
    const WalkCommand* chosen = nullptr;
    if (!state.running) {
      chosen = &Named("launch");
    } else if (state.menuOpen) {
      chosen = &Named("escape");
    } else if (left == 1) {
      chosen = quits.at(random() % quits.size());
    }
    for (int attempt = 0; chosen == nullptr && attempt < 200; ++attempt) {
      const WalkCommand& candidate = PickByWeight(random, anyStep);
      PlayerModel trial = model;
      const bool followed = trial.apply(candidate).has_value();
      // The step before the last leaves the player ready for the quit.
      const bool readyToQuit = left > 2 || (trial.state().running && !trial.state().menuOpen);
      if (followed && trial.farFromAnEnd() && readyToQuit) {
        chosen = &candidate;
      }
    }
    if (chosen == nullptr) {
      chosen = &Named("start-over");
    }
    model.apply(*chosen);
    walk << chosen->name;
  }
  return walk;
}
