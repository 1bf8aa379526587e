#pragma once
// Base of the ad networks' start-up components: a persistent manager that initialises its
// network's settings asset when it starts.
#include "ads/AdType.h"
#include "vesk/core/ManagerSingleton.h"

template <class T>
class AdsInitiator : public Vesk::ManagerSingleton<T>, public Vesk::Ad {
public:
    void Awake() override { Vesk::ManagerSingleton<T>::Awake(); }
    void Start() override { Init(); }
    void Init() override {}
};
