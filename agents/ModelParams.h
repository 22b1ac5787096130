#pragma once

// The numbers of the model's rules, held by each World (World::params()). A default-made
// ModelParams is the model as it has always run; changing a field changes the runs that
// follow it and nothing else. Distances are in pixels, times in seconds, speeds in pixels per
// second, strengths in damage per second; courage, hornyness and hunger are on the 0 to 100
// scale of the fuzzy sets. ModelParamTable.h names, describes and bounds every field.

// The values a zombie comes into the world with.
struct ZombieValues {
    float hunger = 50.0f;
    float health = 120.0f;
    float speed = 20.0f;
    float strength = 20.0f;
};

// The values a human comes into the world with.
struct HumanValues {
    float courage = 50.0f;
    float hornyness = 50.0f;
    float health = 100.0f;
    float speed = 45.0f;
    float strength = 15.0f;
};

// The distance bands of a human's mood adjustment, by average distance: beyond `far` -2,
// beyond `wide` -1, beyond `mid` 0, beyond `near` +1, else +2.
struct MoodLadder {
    float far = 600.0f;
    float wide = 500.0f;
    float mid = 300.0f;
    float near = 200.0f;
};

struct ModelParams {
    ZombieValues zombie;  // the starting population's
    ZombieValues risen;   // a dead human's zombie
    HumanValues human;    // the starting population's
    HumanValues newborn{50.0f, 0.0f, 100.0f, 45.0f, 15.0f};

    // Attacks land, forward moves stop and couples reproduce within this distance.
    float reach = 20.0f;
    // A living human adjusts its moods each time this much time has gathered.
    float moodPeriod = 2.0f;
    // A living zombie's hunger grows by hungerStep each time this much time has gathered.
    float hungerPeriod = 2.0f;
    float hungerStep = 1.0f;
    // A dead human rises once its timer passes this. The timer runs on from the last mood
    // adjustment, so the rising comes between risingDelay - moodPeriod and risingDelay after
    // the death.
    float risingDelay = 10.0f;
    MoodLadder ladder;
};
