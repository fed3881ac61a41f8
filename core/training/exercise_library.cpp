/*
 * Holds a fixed table of exercises and answers lookups into it. Group functions build their share
 * of the rows through `row`, which unpacks a flag word into the separate booleans of an
 * `ExerciseDefinition`. `all` joins the groups into one ordered list, `byID` copies that list into
 * a map keyed by id, and `definition` lays a hashed index of pointers over the map. Each layer is
 * a function-local static, built on first use from the layer below, so callers need no set-up call
 * and may start with any of the three. The data is constant from then on.
 */
#include "core/training/exercise_library.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace kova::ExerciseLibrary {
namespace {

// Flags of a row: lengthened, isHeavy, safeToFail, unilateral.
constexpr unsigned L = 1u << 0;
// Set on thirteen rows: ten free barbell lifts, such as the bench press and deadlift, plus the
// hack squat, Smith squat and leg press. Barbell equipment does not imply it: the T-bar row,
// barbell shrug and hip thrust leave it off.
constexpr unsigned H = 1u << 1;
// Independent of H, so a row may carry both, as the leg press does. The rows without it are the
// ten free barbell lifts marked H. A new row that leaves it out therefore joins the exercises that
// `ExerciseDefinition::make` is told are not safe to fail.
constexpr unsigned F = 1u << 2;
// Marks rows done one side at a time, such as the one-arm row and the lunges. It is separate from
// the load mode: the single-leg press combines it with `kExternal`, the lunges with `kPerHand`,
// and the single-leg calf raise with a body weight fraction.
constexpr unsigned U = 1u << 3;

// The usual mode for barbells, machines, cables and Smith machines. Three dumbbell rows use it as
// well, the pullover, the overhead extension and the goblet squat, because both hands share a
// single dumbbell there and a weight per hand would not fit.
constexpr LoadMode kExternal = LoadMode::external();
// For dumbbell rows in which a working hand has its own dumbbell. No other equipment in the table
// uses it: a cable fly with two handles is still entered as `kExternal`. Choose by how the weight
// is held, not by the equipment column alone.
constexpr LoadMode kPerHand = LoadMode::perHand();
// The lifter moves this fraction of their body weight.
constexpr LoadMode moves(double fraction) { return LoadMode::bodyweight(fraction); }

// Keeps a table row short by packing four booleans into `flags`. Arguments are matched by
// position, and the braces in a row become the muscle list, the rep range and the cues, so `{}`
// after the primary muscle means no secondary muscles. Take care with `tier` and `flags`, which
// sit side by side and convert into each other: writing `H, 1` in place of `1, H` still compiles,
// but gives tier 2 and the L flag. Tiers in this table run from 1 to 3.
ExerciseDefinition row(std::string id, std::string name, Muscle primary,
                       std::vector<Muscle> secondary, Equipment equipment, MovementPattern pattern,
                       ExerciseKind kind, ClosedRange reps, LoadMode mode, int tier, unsigned flags,
                       std::string rationale, std::vector<std::string> cues) {
  // The masks must stay in the order L, H, F, U, because `make` receives four booleans in a row
  // and a swap would compile unnoticed. For `L | F` the word is 5: 5 & 1 and 5 & 4 are nonzero, 5
  // & 2 and 5 & 8 are zero, so the result is true, false, true, false. The strings and vectors are
  // this function's own copies, so they can be moved on. The closing `false` is the same for every
  // row of the table.
  return ExerciseDefinition::make(std::move(id), std::move(name), primary, std::move(secondary),
                                  equipment, pattern, kind, reps, mode, tier, (flags & L) != 0,
                                  (flags & H) != 0, (flags & F) != 0, (flags & U) != 0,
                                  std::move(rationale), std::move(cues), false);
}

// Chest presses, flyes and dips.
const std::vector<ExerciseDefinition>& chestGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // The `using enum` lines let rows name muscles, equipment, patterns and kinds without a prefix.
  // They share one scope, so two of these enums must not have an enumerator of the same name.
  // Grouping follows the movement rather than the primary muscle: the close-grip bench press and
  // the seated dip machine have `triceps` as primary but live here. Code that wants all triceps
  // work has to test the primary muscle, not rely on `tricepsGroup`. Push-ups count as 0.65 of
  // body weight, about 52 kg for an 80 kg lifter, while the dip counts as all of it.
  static const std::vector<ExerciseDefinition> group{
      row("bench-press", "Barbell Bench Press",
          chest, {frontDelts, triceps}, barbell, horizontalPress, compound, {5, 8}, kExternal, 1, H,
          "Heavy, loadable in small steps, and easy to track over years.",
          {"Shoulder blades pulled back and down, feet planted.",
           "Lower to the mid chest, press back over the shoulders."}),
      row("db-bench-press", "Dumbbell Bench Press",
          chest, {frontDelts, triceps}, dumbbell, horizontalPress, compound, {6, 10}, kPerHand, 1, L | F,
          "A longer range than the barbell, and safe to push hard without a spotter.",
          {"Shoulder blades back, dumbbells over the lower chest.",
           "Lower until you feel a stretch in the chest."}),
      row("machine-chest-press", "Machine Chest Press",
          chest, {frontDelts, triceps}, machine, horizontalPress, compound, {6, 10}, kExternal, 1, F,
          "Stable and quick to load, so every set can go close to failure safely.",
          {"Set the seat so the handles line up with the mid chest.",
           "Press without letting the shoulders roll forward."}),
      row("smith-bench-press", "Smith Machine Bench Press",
          chest, {frontDelts, triceps}, smith, horizontalPress, compound, {6, 10}, kExternal, 2, F,
          "A fixed bar path lets you press hard without a spotter.",
          {"Place the bench so the bar lowers to the mid chest.",
           "Keep the shoulder blades pinned to the bench."}),
      row("decline-bench-press", "Decline Bench Press",
          chest, {frontDelts, triceps}, barbell, horizontalPress, compound, {6, 10}, kExternal, 3, H,
          "A heavy press over a shorter range. It adds little that a flat press does not already train.",
          {"Hook the legs in securely before unracking.",
           "Lower to the lower chest and press straight up."}),
      row("push-up", "Push-Up",
          chest, {frontDelts, triceps}, bodyweight, horizontalPress, compound, {8, 20}, moves(0.65), 2, F,
          "Builds as well as pressing at matched effort. Harder to load once it gets easy.",
          {"Body straight from head to heels.",
           "Chest to the floor, elbows about 45 degrees out."}),
      row("deficit-push-up", "Deficit Push-Up",
          chest, {frontDelts, triceps}, bodyweight, horizontalPress, compound, {8, 15}, moves(0.65), 2, L | F,
          "Raised hands let the chest sink below them for a deeper stretch than a floor push-up.",
          {"Hands on plates or handles, body in a straight line.",
           "Lower until the chest passes the hands."}),
      row("close-grip-bench", "Close-Grip Bench Press",
          triceps, {chest, frontDelts}, barbell, horizontalPress, compound, {6, 10}, kExternal, 3, H,
          "Shifts the bench press toward the triceps while staying heavy and loadable.",
          {"Hands about shoulder width apart, elbows close to the body.",
           "Lower to the lower chest and press back up."}),
      row("incline-db-press", "Incline Dumbbell Press",
          chest, {frontDelts, triceps}, dumbbell, inclinePress, compound, {6, 10}, kPerHand, 1, L | F,
          "Trains the upper chest over a long range and can be pushed hard without a spotter.",
          {"Set the bench to a low incline of about 30 degrees.",
           "Lower the dumbbells beside the upper chest, then press up."}),
      row("incline-machine-press", "Incline Machine Press",
          chest, {frontDelts, triceps}, machine, inclinePress, compound, {8, 12}, kExternal, 1, F,
          "Upper chest pressing on a stable path that is easy to load and safe to fail.",
          {"Set the seat so the handles start at the upper chest.",
           "Press out smoothly and lower under control."}),
      row("smith-incline-press", "Smith Machine Incline Press",
          chest, {frontDelts, triceps}, smith, inclinePress, compound, {6, 10}, kExternal, 1, F,
          "A stable incline press that lets you push the upper chest close to failure on your own.",
          {"Set the bench to about 30 degrees under the bar.",
           "Lower to the upper chest with the elbows slightly tucked."}),
      row("incline-bench-press", "Incline Barbell Press",
          chest, {frontDelts, triceps}, barbell, inclinePress, compound, {6, 10}, kExternal, 2, H,
          "Heavy upper chest pressing. Needs a spotter or safety bars to push close to failure.",
          {"Set the bench to a low incline and plant the feet.",
           "Lower to the upper chest, press back over the shoulders."}),
      row("cable-fly", "Cable Fly",
          chest, {}, cable, chestFly, isolation, {10, 15}, kExternal, 1, L | F,
          "Constant tension with the chest loaded hard in the stretched position.",
          {"Step forward so the cables pull the arms back at the start.",
           "Bring the hands together in an arc with a soft elbow bend."}),
      row("pec-deck", "Pec Deck",
          chest, {}, machine, chestFly, isolation, {10, 15}, kExternal, 1, L | F,
          "A guided fly that stretches the chest under load and is easy to take to failure.",
          {"Set the seat so the handles are at chest height.",
           "Keep a slight bend in the elbows and bring the handles together."}),
      row("low-cable-fly", "Low-to-High Cable Fly",
          chest, {frontDelts}, cable, chestFly, isolation, {10, 15}, kExternal, 2, L | F,
          "Sweeping the arms upward biases the upper chest, with constant cable tension.",
          {"Set the pulleys low and stand between them.",
           "Bring the hands up and together at upper-chest height."}),
      row("db-fly", "Dumbbell Fly",
          chest, {}, dumbbell, chestFly, isolation, {10, 15}, kPerHand, 2, L | F,
          "Loads the chest hard in the stretch with nothing but dumbbells. Tension fades near the top.",
          {"Keep a soft, fixed bend in the elbows.",
           "Lower until the chest stretches, then bring the dumbbells up in an arc."}),
      row("dip", "Chest Dip",
          chest, {triceps, frontDelts}, bodyweight, dip, compound, {6, 12}, moves(1.0), 2, L | F,
          "A hard bodyweight press with a deep chest stretch. Can be rough on some shoulders.",
          {"Lean the torso forward to bring the chest in.",
           "Lower until you feel a stretch in the chest, then press up."}),
      row("machine-dip", "Seated Dip Machine",
          triceps, {chest, frontDelts}, machine, dip, compound, {8, 12}, kExternal, 2, F,
          "A triceps press on a fixed path that is simple to load and safe to fail.",
          {"Sit tall with the handles at your sides.",
           "Press down until the arms are straight, then return slowly."}),
  };
  // Returning a reference costs no copy, and it stays valid because the vector is static. The
  // first call builds the vector, and a second thread arriving meanwhile waits for it. If building
  // throws, the static stays unbuilt and the next call tries again. The same holds for the other
  // groups.
  return group;
}

// Vertical pulls.
const std::vector<ExerciseDefinition>& verticalPullGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // Every row here trains `lats` first and carries L and F. The assisted pull-up is the one row in
  // the table that pairs a machine with a body weight mode. Its text asks for the assistance as a
  // negative weight, so a lifter of 80 kg with 20 kg of help logs -20 and pulls about 60. Code
  // that reads logged weights for this exercise must therefore accept values below zero.
  static const std::vector<ExerciseDefinition> group{
      row("lat-pulldown", "Lat Pulldown",
          lats, {biceps, upperBack}, cable, verticalPull, compound, {8, 12}, kExternal, 1, L | F,
          "Trains the lats over a full range and loads in small steps at any strength level.",
          {"Thighs locked under the pad, grip a little wider than the shoulders.",
           "Pull the bar to the upper chest, elbows down and back."}),
      row("pull-up", "Pull-Up",
          lats, {biceps, upperBack}, bodyweight, verticalPull, compound, {5, 10}, moves(1.0), 1, L | F,
          "A full-range pull against bodyweight. Add weight once the reps get easy.",
          {"Start every rep from a full hang.",
           "Pull until the chin clears the bar."}),
      row("neutral-lat-pulldown", "Neutral-Grip Lat Pulldown",
          lats, {biceps, upperBack}, cable, verticalPull, compound, {8, 12}, kExternal, 1, L | F,
          "A parallel grip that many find easier on the elbows and shoulders, with the same lat work.",
          {"Lean back slightly and keep the chest up.",
           "Drive the elbows down toward the hips."}),
      row("chin-up", "Chin-Up",
          lats, {biceps, upperBack}, bodyweight, verticalPull, compound, {5, 10}, moves(1.0), 1, L | F,
          "An underhand pull that trains the lats and adds biceps work.",
          {"Hands shoulder width apart, palms facing you.",
           "Pull the chest toward the bar, lower to a full hang."}),
      row("single-arm-pulldown", "Single-Arm Cable Pulldown",
          lats, {biceps}, cable, verticalPull, compound, {10, 15}, kExternal, 2, L | F | U,
          "Trains each lat on its own, with a long stretch at the top.",
          {"Set the cable high and reach up until the lat stretches.",
           "Pull the elbow down to your side."}),
      row("close-grip-pulldown", "Close-Grip Pulldown",
          lats, {biceps, upperBack}, cable, verticalPull, compound, {8, 12}, kExternal, 2, L | F,
          "A narrow handle lets the elbows travel down and back through a long range.",
          {"Use a close-grip handle and sit tall.",
           "Pull the handle to the upper chest, elbows tight to the body."}),
      row("assisted-pull-up", "Assisted Pull-Up",
          lats, {biceps, upperBack}, machine, verticalPull, compound, {6, 10}, moves(1.0), 2, L | F,
          "Pull-up mechanics while you build up to bodyweight. Log the assistance as a negative weight.",
          {"Full hang at the bottom.",
           "Reduce the assistance as reps climb."}),
  };
  return group;
}

// Rows.
const std::vector<ExerciseDefinition>& rowGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // The single-arm cable row has `lats` as its primary muscle, while the others here have
  // `upperBack`; the pattern stays `horizontalRow` for both. The barbell row is the one row here
  // with H and without F. The T-bar row shares its equipment value but has F instead, so the two
  // are told apart by flags, not by equipment. The inverted row counts 0.6 of body weight, 48 kg
  // for an 80 kg lifter.
  static const std::vector<ExerciseDefinition> group{
      row("chest-supported-row", "Chest-Supported Row",
          upperBack, {lats, biceps, rearDelts}, machine, horizontalRow, compound, {8, 12}, kExternal, 1, F,
          "The chest pad takes the lower back out, so the upper back can work hard.",
          {"Chest on the pad, arms hanging straight.",
           "Pull the elbows back and squeeze the shoulder blades together."}),
      row("seated-cable-row", "Seated Cable Row",
          upperBack, {lats, biceps, rearDelts}, cable, horizontalRow, compound, {8, 12}, kExternal, 1, L | F,
          "Constant tension, with a full stretch when the arms reach forward.",
          {"Sit tall with a slight bend in the knees.",
           "Row to the stomach, then let the shoulders reach forward on the way back."}),
      row("db-row", "One-Arm Dumbbell Row",
          upperBack, {lats, biceps, rearDelts}, dumbbell, horizontalRow, compound, {8, 12}, kPerHand, 1, L | F | U,
          "Supported, long range, and trains each side on its own.",
          {"Hand and knee on the bench, back flat.",
           "Pull the dumbbell to the hip, not the chest."}),
      row("machine-row", "Seated Machine Row",
          upperBack, {lats, biceps, rearDelts}, machine, horizontalRow, compound, {8, 12}, kExternal, 1, F,
          "A supported row on a fixed path that is easy to load and safe to fail.",
          {"Set the seat so the handles are at chest height.",
           "Pull with the elbows and keep the chest on the pad."}),
      row("wide-cable-row", "Wide-Grip Cable Row",
          upperBack, {rearDelts, lats, biceps}, cable, horizontalRow, compound, {10, 15}, kExternal, 2, F,
          "Elbows flared out shift the row toward the upper back and rear delts.",
          {"Use a wide bar and sit tall.",
           "Row to the lower chest with the elbows out."}),
      row("barbell-row", "Barbell Row",
          upperBack, {lats, biceps, lowerBack}, barbell, horizontalRow, compound, {6, 10}, kExternal, 2, H,
          "Heavy and loadable, but the lower back has to hold the position.",
          {"Hinge forward with a flat back, bar below the shoulders.",
           "Pull the bar to the lower ribs without standing up."}),
      row("t-bar-row", "T-Bar Row",
          upperBack, {lats, biceps, lowerBack}, barbell, horizontalRow, compound, {8, 12}, kExternal, 2, F,
          "A heavy row with a fixed pivot and a neutral grip.",
          {"Hinge over with a flat back and soft knees.",
           "Pull the handle toward the chest, squeezing the shoulder blades."}),
      row("single-arm-cable-row", "Single-Arm Cable Row",
          lats, {upperBack, biceps}, cable, horizontalRow, compound, {10, 15}, kExternal, 2, L | F | U,
          "Each side reaches forward and pulls back in a long arc that works the lats.",
          {"Stand square to the cable with the arm reaching forward.",
           "Pull the elbow back past the body toward the hip."}),
      row("inverted-row", "Inverted Row",
          upperBack, {lats, biceps, rearDelts}, bodyweight, horizontalRow, compound, {8, 15}, moves(0.6), 3, F,
          "A bodyweight row you make harder by lowering the bar or raising the feet.",
          {"Body straight from head to heels under the bar.",
           "Pull the chest to the bar, then lower to straight arms."}),
  };
  return group;
}

// Pullovers and shrugs.
const std::vector<ExerciseDefinition>& pulloverShrugGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // Two patterns share this group: pullovers for the lats and shrugs for the upper back. The
  // dumbbell rows differ in load mode on purpose. The pullover is `kExternal` because both hands
  // hold one dumbbell, while the shrug is `kPerHand` because a dumbbell hangs at each side. With
  // 30 kg dumbbells the pullover moves 30 kg in total and the shrug 60, so copying the mode from
  // one row to the other would change the load by a factor of two.
  static const std::vector<ExerciseDefinition> group{
      row("cable-pullover", "Cable Pullover",
          lats, {}, cable, pullover, isolation, {10, 15}, kExternal, 2, L | F,
          "Works the lats without the biceps ending the set first.",
          {"Hinge forward slightly with the arms straight overhead.",
           "Sweep the bar down to the thighs with straight arms."}),
      row("machine-pullover", "Machine Pullover",
          lats, {}, machine, pullover, isolation, {10, 15}, kExternal, 2, L | F,
          "Trains the lats through a long arc without the grip or biceps giving out first.",
          {"Line the shoulders up with the machine's pivot.",
           "Drive the elbows down, then let the arms travel back slowly."}),
      row("db-pullover", "Dumbbell Pullover",
          lats, {chest}, dumbbell, pullover, isolation, {10, 15}, kExternal, 3, L | F,
          "Stretches the lats and chest with a single dumbbell. Tension fades as the arms come over the chest.",
          {"Lie on a bench holding one dumbbell with both hands.",
           "Lower it behind the head with slightly bent elbows until you feel a stretch."}),
      row("db-shrug", "Dumbbell Shrug",
          upperBack, {forearms}, dumbbell, shrug, isolation, {10, 15}, kPerHand, 2, F,
          "Trains the upper traps directly, with the dumbbells hanging at your sides.",
          {"Stand tall with the dumbbells at your sides.",
           "Lift the shoulders toward the ears, pause, and lower fully."}),
      row("barbell-shrug", "Barbell Shrug",
          upperBack, {forearms}, barbell, shrug, isolation, {8, 12}, kExternal, 2, F,
          "Heavy, simple trap work that loads in small steps.",
          {"Hold the bar just outside the thighs.",
           "Shrug straight up without rolling the shoulders."}),
  };
  return group;
}

// Shoulder presses, raises and rear-delt work.
const std::vector<ExerciseDefinition>& shoulderGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // Covers front, side and rear delts, so the primary muscle varies within the group. L follows
  // where the load is felt, not how far the arm travels: the cable lateral raise has it because
  // tension lasts at the bottom, while the dumbbell version goes slack there and does not. The
  // cable and dumbbell reverse flies differ in the same way. The cable upright row uses the
  // `lateralRaise` pattern but is `compound`, so a pattern does not settle the kind. The overhead
  // press is the one row here without F.
  static const std::vector<ExerciseDefinition> group{
      row("db-shoulder-press", "Seated Dumbbell Press",
          frontDelts, {triceps, sideDelts}, dumbbell, verticalPress, compound, {6, 10}, kPerHand, 1, F,
          "Each arm finds its own path, and sets can be taken close to failure safely.",
          {"Sit with the back against an upright bench.",
           "Lower to about ear level and press straight up."}),
      row("machine-shoulder-press", "Machine Shoulder Press",
          frontDelts, {triceps, sideDelts}, machine, verticalPress, compound, {8, 12}, kExternal, 1, F,
          "A stable overhead press that is easy to load and safe to push hard.",
          {"Set the seat so the handles start at shoulder height.",
           "Press up without arching the lower back."}),
      row("overhead-press", "Overhead Press",
          frontDelts, {triceps, sideDelts}, barbell, verticalPress, compound, {5, 8}, kExternal, 2, H,
          "Builds heavy overhead strength and teaches the whole body to brace.",
          {"Squeeze the glutes and brace before each rep.",
           "Press the bar close to the face and finish over the mid foot."}),
      row("smith-shoulder-press", "Smith Machine Shoulder Press",
          frontDelts, {triceps, sideDelts}, smith, verticalPress, compound, {6, 10}, kExternal, 2, F,
          "A fixed path lets you press hard overhead without balancing the bar.",
          {"Set the bench so the bar comes down in front of the face.",
           "Lower to chin level and press back up."}),
      row("arnold-press", "Arnold Press",
          frontDelts, {triceps, sideDelts}, dumbbell, verticalPress, compound, {8, 12}, kPerHand, 3, F,
          "A dumbbell press with a turn of the palms. A plain dumbbell press does the same job.",
          {"Start with the palms facing you at shoulder height.",
           "Rotate the palms forward as you press up."}),
      row("db-lateral-raise", "Dumbbell Lateral Raise",
          sideDelts, {}, dumbbell, lateralRaise, isolation, {10, 20}, kPerHand, 1, F,
          "The simplest way to train the side delts, with nothing but light dumbbells.",
          {"Lean slightly forward with a soft bend in the elbows.",
           "Raise the arms out to the sides up to shoulder height."}),
      row("cable-lateral-raise", "Cable Lateral Raise",
          sideDelts, {}, cable, lateralRaise, isolation, {10, 20}, kExternal, 1, L | F | U,
          "Keeps tension on the side delt at the bottom, where dumbbells go slack.",
          {"Set the cable low and hold the handle in the far hand.",
           "Raise the arm out to the side up to shoulder height."}),
      row("machine-lateral-raise", "Machine Lateral Raise",
          sideDelts, {}, machine, lateralRaise, isolation, {10, 20}, kExternal, 1, F,
          "A guided raise that keeps the side delts working and is easy to load.",
          {"Line the shoulders up with the machine's pivot.",
           "Lead with the elbows and stop at shoulder height."}),
      row("cable-upright-row", "Cable Upright Row",
          sideDelts, {upperBack}, cable, lateralRaise, compound, {10, 15}, kExternal, 3, F,
          "Trains the side delts and traps together. Keep the elbows low if the shoulders complain.",
          {"Use a rope or bar on a low cable.",
           "Pull the elbows up and out to shoulder height, no higher."}),
      row("reverse-pec-deck", "Reverse Pec Deck",
          rearDelts, {upperBack}, machine, rearDeltFly, isolation, {12, 20}, kExternal, 1, F,
          "A guided fly that isolates the rear delts and is easy to take to failure.",
          {"Face the pad with the handles at shoulder height.",
           "Sweep the arms back and out without shrugging."}),
      row("cable-reverse-fly", "Cable Reverse Fly",
          rearDelts, {upperBack}, cable, rearDeltFly, isolation, {12, 20}, kExternal, 1, L | F,
          "Constant tension on the rear delts, with a long stretch as the arms cross.",
          {"Set the cables at shoulder height and cross them in front of you.",
           "Pull the arms out and back in a wide arc."}),
      row("face-pull", "Face Pull",
          rearDelts, {upperBack}, cable, rearDeltFly, isolation, {12, 20}, kExternal, 2, F,
          "Trains the rear delts and upper back with a light pull that is easy on the shoulders.",
          {"Set a rope at face height or a little above.",
           "Pull the rope toward the face, spreading the hands apart."}),
      row("db-reverse-fly", "Dumbbell Reverse Fly",
          rearDelts, {upperBack}, dumbbell, rearDeltFly, isolation, {12, 20}, kPerHand, 2, F,
          "Rear delt work with only dumbbells. Tension is low at the bottom.",
          {"Hinge forward with a flat back, or lie chest down on an incline bench.",
           "Raise the arms out to the sides with a soft elbow bend."}),
      row("front-raise", "Front Raise",
          frontDelts, {}, dumbbell, frontRaise, isolation, {10, 15}, kPerHand, 3, F,
          "The front delts get plenty of work from pressing, so this is rarely needed.",
          {"Stand tall with a dumbbell in each hand.",
           "Raise the arms forward to shoulder height without swinging."}),
  };
  return group;
}

// Biceps curls.
const std::vector<ExerciseDefinition>& bicepsGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // The L flag and tier go together here: the four curls that load the biceps in the stretch are
  // tier 1, the rest are tier 2 or 3. That is a habit of this group, not a rule that `row`
  // enforces. EZ-bar work is entered as `barbell`. The id `bayesian-curl` belongs to the exercise
  // shown as "Behind-the-Body Cable Curl", which shows that ids and display names are independent:
  // a name can be reworded while its id stays the same.
  static const std::vector<ExerciseDefinition> group{
      row("incline-db-curl", "Incline Dumbbell Curl",
          biceps, {forearms}, dumbbell, curl, isolation, {8, 12}, kPerHand, 1, L | F,
          "Leaning back puts the arms behind the body and stretches the biceps.",
          {"Set the bench to about 45 to 60 degrees and let the arms hang.",
           "Curl without letting the elbows drift forward."}),
      row("preacher-curl", "Preacher Curl",
          biceps, {forearms}, barbell, curl, isolation, {8, 12}, kExternal, 1, L | F,
          "The pad fixes the arms and loads the biceps hardest near the bottom, where they are stretched.",
          {"Armpits snug against the top of the pad.",
           "Lower until the arms are almost straight, without bouncing."}),
      row("bayesian-curl", "Behind-the-Body Cable Curl",
          biceps, {forearms}, cable, curl, isolation, {10, 15}, kExternal, 1, L | F | U,
          "The cable pulls from behind, so the biceps are loaded with the arm stretched back.",
          {"Face away from a low cable and let the arm trail behind the body.",
           "Curl forward while keeping the elbow back."}),
      row("machine-preacher-curl", "Machine Preacher Curl",
          biceps, {forearms}, machine, curl, isolation, {8, 12}, kExternal, 1, L | F,
          "A fixed path and easy loading let the biceps work close to failure in the stretch.",
          {"Set the seat so the arms rest flat on the pad.",
           "Lower under control to nearly straight arms."}),
      row("ez-bar-curl", "EZ-Bar Curl",
          biceps, {forearms}, barbell, curl, isolation, {8, 12}, kExternal, 2, F,
          "The bent bar is easier on the wrists than a straight one and loads well.",
          {"Stand tall with the elbows at your sides.",
           "Curl up without swinging the torso."}),
      row("db-curl", "Dumbbell Curl",
          biceps, {forearms}, dumbbell, curl, isolation, {8, 12}, kPerHand, 2, F,
          "Simple, and needs nothing but a pair of dumbbells.",
          {"Elbows pinned at your sides.",
           "Turn the palms up as you curl, and lower slowly."}),
      row("hammer-curl", "Hammer Curl",
          biceps, {forearms}, dumbbell, curl, isolation, {8, 12}, kPerHand, 2, F,
          "A neutral grip that works the brachialis and forearms along with the biceps.",
          {"Thumbs up, elbows at your sides.",
           "Curl without the shoulders rolling forward."}),
      row("cable-curl", "Cable Curl",
          biceps, {forearms}, cable, curl, isolation, {10, 15}, kExternal, 2, F,
          "Constant tension through the whole curl, and the load is easy to change.",
          {"Stand close to a low cable with the elbows at your sides.",
           "Curl up, then lower until the arms are straight."}),
      row("spider-curl", "Spider Curl",
          biceps, {forearms}, dumbbell, curl, isolation, {10, 15}, kPerHand, 3, F,
          "Chest on the bench stops any swing, so the biceps do all the work.",
          {"Lie chest down on an incline bench with the arms hanging straight.",
           "Curl up and squeeze, then lower slowly."}),
  };
  return group;
}

// Triceps extensions.
const std::vector<ExerciseDefinition>& tricepsGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // These are the isolation rows for the triceps; the compound ones sit in `chestGroup` with the
  // presses and dips. The dumbbell overhead extension is `kExternal` because both hands hold one
  // dumbbell. It also has L at tier 2, so L does not imply tier 1 here as it does among the curls.
  // The kickback swaps L for U, giving the flag word 12: 4 for F plus 8 for U.
  static const std::vector<ExerciseDefinition> group{
      row("overhead-cable-extension", "Overhead Cable Extension",
          triceps, {}, cable, tricepsExtension, isolation, {10, 15}, kExternal, 1, L | F,
          "Arms overhead stretch the long head of the triceps, which grows it more than pushdowns do.",
          {"Face away from the cable with the elbows beside the head.",
           "Extend fully, then let the hands travel back behind the head."}),
      row("skull-crusher", "EZ-Bar Skull Crusher",
          triceps, {}, barbell, tricepsExtension, isolation, {8, 12}, kExternal, 1, L | F,
          "A loadable triceps extension that works the muscle through a long range into the stretch.",
          {"Lower the bar toward the forehead or just behind the head.",
           "Keep the upper arms still and the elbows pointing up."}),
      row("triceps-pushdown", "Triceps Pushdown",
          triceps, {}, cable, tricepsExtension, isolation, {10, 15}, kExternal, 2, F,
          "Easy to learn and to load, but the long head of the triceps is never stretched much.",
          {"Elbows pinned at your sides.",
           "Push down until the arms are straight, then let the hands rise to chest height."}),
      row("db-overhead-extension", "Dumbbell Overhead Extension",
          triceps, {}, dumbbell, tricepsExtension, isolation, {10, 15}, kExternal, 2, L | F,
          "Stretches the triceps overhead with just one dumbbell.",
          {"Hold one dumbbell with both hands behind the head.",
           "Keep the elbows pointing up and extend fully."}),
      row("cable-kickback", "Cable Triceps Kickback",
          triceps, {}, cable, tricepsExtension, isolation, {12, 20}, kExternal, 3, F | U,
          "Works each triceps on its own with light loads. A finisher rather than a main lift.",
          {"Hinge forward with the upper arm held at your side.",
           "Straighten the arm behind you and hold for a moment."}),
  };
  return group;
}

// Forearms.
const std::vector<ExerciseDefinition>& forearmGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // `forearms` is the muscle and `forearm` the movement pattern. They differ by one letter, but
  // belong to different enums, so a mix-up fails to compile. The reverse curl uses the `forearm`
  // pattern and lists `biceps` as secondary, so a search for the `curl` pattern does not find it.
  static const std::vector<ExerciseDefinition> group{
      row("wrist-curl", "Wrist Curl",
          forearms, {}, dumbbell, forearm, isolation, {12, 20}, kPerHand, 3, F,
          "Direct forearm work for lifters who want more than rows and curls give.",
          {"Rest the forearms on the thighs or a bench, palms up.",
           "Let the dumbbells roll down to the fingers, then curl the wrists up."}),
      row("reverse-curl", "Reverse Curl",
          forearms, {biceps}, barbell, forearm, isolation, {10, 15}, kExternal, 3, F,
          "An overhand grip shifts the curl onto the forearms.",
          {"Hold the bar overhand, hands shoulder width apart.",
           "Curl up with the wrists kept straight."}),
  };
  return group;
}

// Squats, leg presses, lunges and leg extension.
const std::vector<ExerciseDefinition>& quadGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // The flags separate similar lifts. Back and front squats are `L | H`, heavy but without F,
  // while the hack squat, Smith squat and leg press are `L | H | F`, which is 1 + 2 + 4 = 7. The
  // goblet squat has F alone and is `kExternal`, since both hands hold one dumbbell. The three
  // lunge rows are `kPerHand` and U together: two dumbbells, one leg at a time. The leg extension
  // is the one isolation row and the one without secondary muscles.
  static const std::vector<ExerciseDefinition> group{
      row("back-squat", "Barbell Back Squat",
          quads, {glutes, adductors, lowerBack}, barbell, squat, compound, {5, 8}, kExternal, 1, L | H,
          "Heavy, loadable and trains the whole lower body. Costs a lot of recovery.",
          {"Brace the trunk and keep the bar over the mid foot.",
           "Squat as deep as you can with a neutral back, knees tracking over the toes."}),
      row("hack-squat", "Hack Squat",
          quads, {glutes, adductors}, machine, squat, compound, {6, 10}, kExternal, 1, L | H | F,
          "Deep, stable quad training that is safe to take close to failure.",
          {"Feet shoulder width apart in the middle of the platform.",
           "Lower as deep as you can, then drive up through the whole foot."}),
      row("smith-squat", "Smith Machine Squat",
          quads, {glutes, adductors}, smith, squat, compound, {6, 10}, kExternal, 2, L | H | F,
          "A fixed bar path lets you squat deep and push hard without a spotter.",
          {"Place the feet slightly in front of the bar.",
           "Lower with control until the thighs are at least parallel."}),
      row("front-squat", "Front Squat",
          quads, {glutes, lowerBack}, barbell, squat, compound, {5, 8}, kExternal, 2, L | H,
          "An upright squat that loads the quads hard with less stress on the lower back.",
          {"Bar on the front of the shoulders, elbows high.",
           "Stay upright and sit straight down."}),
      row("goblet-squat", "Goblet Squat",
          quads, {glutes}, dumbbell, squat, compound, {10, 15}, kExternal, 3, F,
          "A simple squat with one dumbbell, good for learning the pattern. Hard to load heavy.",
          {"Hold the dumbbell at the chest with both hands.",
           "Sit down between the knees with the chest up."}),
      row("leg-press", "Leg Press",
          quads, {glutes, adductors}, machine, legPress, compound, {6, 10}, kExternal, 1, L | H | F,
          "Heavy quad work with the back supported, easy to push close to failure.",
          {"Feet shoulder width on the platform, lower back on the pad.",
           "Lower until the knees are deeply bent, without the hips lifting."}),
      row("single-leg-press", "Single-Leg Press",
          quads, {glutes}, machine, legPress, compound, {8, 12}, kExternal, 2, L | F | U,
          "Trains each leg on its own with the back supported.",
          {"Place one foot in the middle of the platform.",
           "Lower deep without the hips rolling off the pad."}),
      row("bulgarian-split-squat", "Bulgarian Split Squat",
          quads, {glutes, adductors}, dumbbell, lunge, compound, {8, 12}, kPerHand, 1, L | F | U,
          "A deep knee and hip bend on one leg, with little load needed.",
          {"Rear foot on a bench, front foot far enough forward to drop straight down.",
           "Lower until the back knee nears the floor."}),
      row("walking-lunge", "Walking Lunge",
          quads, {glutes, adductors}, dumbbell, lunge, compound, {8, 12}, kPerHand, 2, L | F | U,
          "Trains each leg through a long range and challenges balance.",
          {"Take a long step and keep the torso upright.",
           "Lower the back knee toward the floor, then step through."}),
      row("reverse-lunge", "Reverse Lunge",
          quads, {glutes}, dumbbell, lunge, compound, {8, 12}, kPerHand, 2, L | F | U,
          "Stepping back is easier to control than stepping forward.",
          {"Step back far enough that the front shin stays fairly upright.",
           "Push through the front foot to return."}),
      row("leg-extension", "Leg Extension",
          quads, {}, machine, kneeExtension, isolation, {10, 15}, kExternal, 1, F,
          "The only common exercise that fully trains the rectus femoris, which squats and presses largely miss.",
          {"Lean the seat back if it adjusts.",
           "Pause at the top, lower slowly."}),
  };
  return group;
}

// Hinges, leg curls, hip thrusts and back extension.
const std::vector<ExerciseDefinition>& hingeGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // Mixes compound hinges and thrusts with isolated leg curls, and both `hamstrings` and `glutes`
  // appear as primary muscle. The deadlift has the lowest rep range in the table, 3 to 6, and has
  // H without L, whereas the Romanian deadlift has both. The Nordic curl counts 0.6 of body weight
  // and the back extension 0.5, so 48 and 40 kg for an 80 kg lifter. The back extension's name has
  // a degree sign, which takes two bytes in UTF-8, so the length of a name is not always its
  // number of characters.
  static const std::vector<ExerciseDefinition> group{
      row("romanian-deadlift", "Romanian Deadlift",
          hamstrings, {glutes, lowerBack}, barbell, hinge, compound, {6, 10}, kExternal, 1, L | H,
          "Loads the hamstrings heavily in their stretched position.",
          {"Soft knees, hips pushed back, bar close to the legs.",
           "Lower until you feel a strong stretch, keeping the back flat."}),
      row("db-rdl", "Dumbbell Romanian Deadlift",
          hamstrings, {glutes, lowerBack}, dumbbell, hinge, compound, {8, 12}, kPerHand, 2, L | F,
          "The same hinge with dumbbells, easier to set up and safe to push hard.",
          {"Hold the dumbbells in front of the thighs, knees soft.",
           "Hinge back until the hamstrings stretch, then stand tall."}),
      row("deadlift", "Deadlift",
          hamstrings, {glutes, lowerBack, upperBack}, barbell, hinge, compound, {3, 6}, kExternal, 2, H,
          "Unmatched for total strength. Costs more recovery than the muscle it builds.",
          {"Bar over mid foot, lats tight.",
           "Push the floor away and stand tall."}),
      row("smith-rdl", "Smith Machine Romanian Deadlift",
          hamstrings, {glutes, lowerBack}, smith, hinge, compound, {8, 12}, kExternal, 2, L | F,
          "A guided hinge that keeps the bar path steady, so you can focus on the stretch.",
          {"Stand close to the bar with soft knees.",
           "Push the hips back and lower until the hamstrings stretch."}),
      row("seated-leg-curl", "Seated Leg Curl",
          hamstrings, {}, machine, kneeFlexion, isolation, {10, 15}, kExternal, 1, L | F,
          "Sitting with the hips bent works the hamstrings stretched, and grows them more than lying curls.",
          {"Lean forward against the back pad and lock the thigh pad down.",
           "Curl fully, then let the legs return slowly."}),
      row("lying-leg-curl", "Lying Leg Curl",
          hamstrings, {}, machine, kneeFlexion, isolation, {10, 15}, kExternal, 2, F,
          "Trains the hamstrings directly, but less stretched than the seated curl.",
          {"Knees just off the edge of the pad.",
           "Keep the hips down as you curl."}),
      row("nordic-curl", "Nordic Curl",
          hamstrings, {}, bodyweight, kneeFlexion, isolation, {4, 8}, moves(0.6), 2, F,
          "Very hard lowering work for the hamstrings, with nothing but an anchor for the feet.",
          {"Kneel with the ankles anchored and the body straight from knees to head.",
           "Lower as slowly as you can, then push back up with the hands."}),
      row("hip-thrust", "Barbell Hip Thrust",
          glutes, {hamstrings}, barbell, hipThrust, compound, {8, 12}, kExternal, 1, F,
          "Loads the glutes hardest at full hip extension and is easy to load heavy.",
          {"Upper back on the bench, bar over the hips.",
           "Drive the hips up until the body is straight from knees to shoulders."}),
      row("machine-hip-thrust", "Hip Thrust Machine",
          glutes, {hamstrings}, machine, hipThrust, compound, {8, 12}, kExternal, 1, F,
          "The hip thrust without setting up a bar.",
          {"Set the pad across the hips, upper back on the support.",
           "Drive up to full hip extension and pause."}),
      row("back-extension", "45° Back Extension",
          glutes, {hamstrings, lowerBack}, bodyweight, backExtension, compound, {10, 15}, moves(0.5), 2, L | F,
          "Trains the glutes and hamstrings with a stretch at the bottom, using bodyweight or a plate.",
          {"Set the pad just below the hips.",
           "Hinge down until you feel a stretch, then squeeze the glutes to rise."}),
  };
  return group;
}

// Hip adduction and abduction.
const std::vector<ExerciseDefinition>& hipGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // The `hipAbduction` pattern covers both glute rows here, the abduction machine and the cable
  // kickback. They are told apart by equipment, by the kickback's U flag and by its secondary
  // `hamstrings`. Other rows with `glutes` as primary are in `hingeGroup`, so this group alone
  // does not give the full glute selection.
  static const std::vector<ExerciseDefinition> group{
      row("hip-adduction", "Hip Adduction Machine",
          adductors, {}, machine, hipAdduction, isolation, {10, 15}, kExternal, 1, L | F,
          "Trains the adductors directly, with a long stretch when the legs are wide.",
          {"Set the pads as wide as is comfortable.",
           "Squeeze the legs together and return slowly."}),
      row("hip-abduction", "Hip Abduction Machine",
          glutes, {}, machine, hipAbduction, isolation, {12, 20}, kExternal, 2, F,
          "Trains the side glutes, which squats and hinges work less.",
          {"Sit tall with the pads against the outside of the knees.",
           "Push the knees apart and return slowly."}),
      row("cable-glute-kickback", "Cable Glute Kickback",
          glutes, {hamstrings}, cable, hipAbduction, isolation, {12, 20}, kExternal, 3, F | U,
          "Trains each glute on its own with light cable loads.",
          {"Strap the cuff to the ankle and brace on the machine.",
           "Drive the leg back without arching the lower back."}),
  };
  return group;
}

// Calves.
const std::vector<ExerciseDefinition>& calfGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // All rows here are isolation work with the `calfRaise` pattern, no secondary muscles and both L
  // and F. The single-leg raise adds U, making the word 1 + 4 + 8 = 13. It uses `moves(1.0)`
  // because one foot carries the whole body: an 80 kg lifter works with 80 kg before adding any
  // weight. The others take their load from a machine or a Smith bar and are `kExternal`.
  static const std::vector<ExerciseDefinition> group{
      row("standing-calf-raise", "Standing Calf Raise",
          calves, {}, machine, calfRaise, isolation, {8, 15}, kExternal, 1, L | F,
          "Straight knees train the whole calf, with a deep stretch at the bottom.",
          {"Balls of the feet on the edge of the step.",
           "Lower into a full stretch, pause, then rise high."}),
      row("leg-press-calf-raise", "Leg Press Calf Raise",
          calves, {}, machine, calfRaise, isolation, {8, 15}, kExternal, 1, L | F,
          "Loads the calves with straight knees and no weight on the shoulders.",
          {"Balls of the feet on the bottom edge of the platform.",
           "Sink into a deep stretch before each press."}),
      row("smith-calf-raise", "Smith Machine Calf Raise",
          calves, {}, smith, calfRaise, isolation, {8, 15}, kExternal, 2, L | F,
          "A stable bar lets you load straight-knee calf raises heavy.",
          {"Stand on a step under the bar with the balls of the feet on the edge.",
           "Lower into a full stretch and rise as high as you can."}),
      row("single-leg-calf-raise", "Single-Leg Calf Raise",
          calves, {}, bodyweight, calfRaise, isolation, {10, 20}, moves(1.0), 2, L | F | U,
          "Bodyweight on one leg is often enough load, and it needs only a step.",
          {"Stand on one foot on a step, holding on for balance.",
           "Lower slowly into the stretch and rise as high as you can."}),
      row("seated-calf-raise", "Seated Calf Raise",
          calves, {}, machine, calfRaise, isolation, {10, 15}, kExternal, 2, L | F,
          "A bent knee takes most of the upper calf out, so growth is smaller.",
          {"Pad just above the knees.",
           "Pause in the stretch."}),
  };
  return group;
}

// Abs.
const std::vector<ExerciseDefinition>& absGroup() {
  using enum Muscle;
  using enum Equipment;
  using enum MovementPattern;
  using enum ExerciseKind;
  // Inside this function `abs` means the muscle: the block-scope `using enum` hides a C library
  // function of that name. The body weight fractions grade the unloaded exercises. For an 80 kg
  // lifter the ab wheel at 0.5 counts as 40 kg, the hanging leg raise and decline crunch at 0.4 as
  // 32, and the reverse crunch at 0.3 as 24. The ab wheel is the one row here with L, since it
  // loads the abs as they lengthen.
  static const std::vector<ExerciseDefinition> group{
      row("cable-crunch", "Cable Crunch",
          abs, {}, cable, trunkFlexion, isolation, {10, 15}, kExternal, 1, F,
          "Loads the abs in small steps like any other muscle.",
          {"Kneel below the cable and hold the rope beside the head.",
           "Curl the ribs toward the hips rather than sitting back."}),
      row("hanging-leg-raise", "Hanging Leg Raise",
          abs, {}, bodyweight, trunkFlexion, isolation, {8, 15}, moves(0.4), 1, F,
          "Hard ab work against bodyweight with nothing but a bar.",
          {"Hang from the bar without swinging.",
           "Curl the pelvis up at the top, not just the legs."}),
      row("machine-crunch", "Machine Crunch",
          abs, {}, machine, trunkFlexion, isolation, {10, 15}, kExternal, 1, F,
          "A loadable crunch on a fixed path.",
          {"Set the seat so the pads rest on the chest or shoulders.",
           "Crunch by bringing the ribs toward the hips."}),
      row("ab-wheel", "Ab Wheel Rollout",
          abs, {}, bodyweight, trunkFlexion, isolation, {6, 12}, moves(0.5), 2, L | F,
          "Loads the abs hard as they lengthen and resist the back arching.",
          {"Start on the knees with the hips slightly bent.",
           "Roll out only as far as you can keep the lower back from sagging."}),
      row("decline-crunch", "Decline Crunch",
          abs, {}, bodyweight, trunkFlexion, isolation, {10, 20}, moves(0.4), 2, F,
          "Bodyweight crunches made harder by the slope, and harder still holding a plate.",
          {"Hook the feet under the pads.",
           "Curl up by rounding the spine, not by pulling on the neck."}),
      row("reverse-crunch", "Reverse Crunch",
          abs, {}, bodyweight, trunkFlexion, isolation, {10, 20}, moves(0.3), 3, F,
          "An easy starting point for ab work that needs no equipment.",
          {"Lie on your back with the knees bent up.",
           "Curl the hips off the floor toward the ribs."}),
  };
  return group;
}
}  // namespace

// Returns the whole library in a fixed order: groups as appended below, and rows as written inside
// each group. Thus index 0 is `bench-press`, index 18 is `lat-pulldown`, after the 18 chest rows,
// and index 25 is `chest-supported-row`. Adding or moving a row shifts the positions after it, so
// refer to an exercise by id and not by index. Callers share one list and must not try to change
// it.
const std::vector<ExerciseDefinition>& all() {
  // The lambda is called on the spot, so a list that takes several steps to fill can still be a
  // `const` static. It runs once, on the first call that completes.
  static const std::vector<ExerciseDefinition> list = [] {
    std::vector<ExerciseDefinition> out;
    // This is the sum of the group sizes: 18 + 7 + 9 + 5 + 14 + 9 + 5 + 2 + 11 + 10 + 3 + 5 + 6 =
    // 104. With that room set aside, the appends never have to reallocate and move earlier
    // definitions. It is not a limit: with more rows the vector still grows, at the cost of a
    // reallocation, so update the number when adding rows.
    out.reserve(104);
    auto append = [&out](const std::vector<ExerciseDefinition>& group) {
      // The groups are `const`, so their definitions are copied, not moved. Each group keeps its
      // own vector for the rest of the run, separate from the joined list.
      out.insert(out.end(), group.begin(), group.end());
    };
    // A new group function has no effect until it is appended here, because `byID` and
    // `definition` draw on this list alone. The order of these calls sets the order of `all`, and
    // it also decides which row wins in `byID` if two groups were to use the same id.
    append(chestGroup());
    append(verticalPullGroup());
    append(rowGroup());
    append(pulloverShrugGroup());
    append(shoulderGroup());
    append(bicepsGroup());
    append(tricepsGroup());
    append(forearmGroup());
    append(quadGroup());
    append(hingeGroup());
    append(hipGroup());
    append(calfGroup());
    append(absGroup());
    return out;
  }();
  return list;
}

// Gives the same definitions as `all`, but looked up by id and visited in the map's key order.
// Code that needs the library's own order, with chest presses first, should loop over `all`
// instead. The map holds copies, so an entry here and its twin in `all` have different addresses:
// compare exercises by id, not by pointer.
const ExerciseMap& byID() {
  static const ExerciseMap map = [] {
    ExerciseMap out;
    // `emplace` leaves an existing entry alone, so ids have to be unique. If a second row were
    // given the id `db-row`, `all` would list both, but the map would keep the first and drop the
    // second without any error, and `definition` could never return it. After adding a row,
    // comparing the sizes of `all()` and `byID()` reveals such a clash: 104 rows should give 104
    // keys.
    for (const auto& d : all()) out.emplace(d.id, d);
    return out;
  }();
  return map;
}

// Finds one exercise by its exact id, returning null when there is none, so callers must check
// before using the result. Matching is case-sensitive, and display names do not work: `dip` is
// found, "Chest Dip" is not. The pointer refers to the entry inside `byID`; the caller does not
// own it and must not delete it. Since stored sessions are looked up by id, renaming or removing
// an id here makes their lookups return null.
const ExerciseDefinition* definition(std::string_view id) {
  // The workout rules look up every exercise of every stored session, so this is a hashed index
  // into `byID` rather than a walk down its tree.
  static const std::unordered_map<std::string_view, const ExerciseDefinition*> index = [] {
    // Keys are views and values are pointers, so the index holds no second copy of strings or
    // definitions. It depends on the map in `byID` for both. That map finishes building while this
    // index is being built, so it is also destroyed later, and the views never outlive their text.
    std::unordered_map<std::string_view, const ExerciseDefinition*> out;
    // The loop must bind by reference. With a plain `auto` each entry would be copied into a
    // temporary pair, and the stored view and pointer would dangle as soon as the next turn began.
    // By reference, both point into the static map, which nobody can change, so they stay valid.
    for (const auto& [key, d] : byID()) out.emplace(key, &d);
    return out;
  }();
  // The key type is already `std::string_view`, so a search hashes the caller's characters
  // directly and needs no temporary `std::string`. The argument only has to live for the length of
  // this call, because it is not stored.
  auto it = index.find(id);
  // An unknown or empty id ends up here as null, since no row has an empty id. Using `find` rather
  // than `operator[]` keeps a miss from adding an entry, which the `const` index would not allow
  // anyway.
  return it == index.end() ? nullptr : it->second;
}

}  // namespace kova::ExerciseLibrary
