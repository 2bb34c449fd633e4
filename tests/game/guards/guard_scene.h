#pragma once
// Guards built in code around the runner scene: view sectors with their fan meshes, police
// guards with two sectors, an alert marker and two looks, walls, and runners whose body
// collider (the child "OverlapRay") lies on the runner layer where the sectors' rays look.
#include <memory>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/register.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "game/guards/GuardTypes.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "tests/game/runners/runner_scene.h"

// Reaches the guard's private state.
struct PoliceAITestPeer {
  static void SetGameEntrance(PoliceAI& p, GameEntrance* g) { p.m_kGameEntrance = g; }
  static float& StandTimer(PoliceAI& p) { return p.m_fNowCheckUserTime; }
  static float& FirstStand(PoliceAI& p) { return p.m_SpecialFirstStandTime; }
  static float& SecondSweep(PoliceAI& p) { return p.m_SpecialSecondRorateTime; }
  static std::vector<int>& Seeds(PoliceAI& p) { return p.seeds; }
  static int GetSeed(PoliceAI& p) { return p.GetSeed(); }
  static engine::Vector3 GetCheckPoint(PoliceAI& p) { return p.GetCheckPoint(); }
  static engine::Vector3 GetNormalPoint(PoliceAI& p) { return p.GetNormalPoint(); }
  static engine::Vector3 GetSpecialPoint(PoliceAI& p) { return p.GetSpecialPoint(); }
};

class GuardScene {
 public:
  static constexpr int kRunnerLayer = 8;
  static constexpr int kObstacleLayer = 9;
  static constexpr int kMask = (1 << kRunnerLayer) | (1 << kObstacleLayer);

  GuardScene() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    engine::RegisterPhysicsTypes(r);
    engine::RegisterRenderTypes(r);
    RegisterGuardTypes(r);
    normal = std::make_shared<engine::Material>();
    normal->name = "normal";
    alarm = std::make_shared<engine::Material>();
    alarm->name = "alarm";
    // The danger flash fades this image.
    s.ui->m_redImage = s.engine.scene().CreateGameObject("RedImage").AddComponent<engine::Image>();
  }

  engine::Scene& scene() { return s.engine.scene(); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) s.engine.Tick(dt);
  }

  // A runner standing at `at` whose body collider the rays can hit.
  RunnerScene::Runner Runner(PlayerType type, engine::Vector3 at) {
    s.SetRoute({at, at + engine::Vector3(-50, 0, 0)});
    RunnerScene::Runner r = s.MakeRunner(type, at);
    engine::GameObject& body = *r.player->m_OverLapColler;
    body.SetLayer(kRunnerLayer);
    auto& c = body.AddComponent<engine::CapsuleCollider>();
    c.SetCenter({0, 0.9f, 0});
    c.SetRadius(0.35f);
    c.SetHeight(1.8f);
    return r;
  }

  engine::GameObject& Wall(engine::Vector3 at, engine::Vector3 size, const std::string& tag = "Untagged") {
    engine::GameObject& go = scene().CreateGameObject("Wall");
    go.transform().SetPosition(at);
    go.SetLayer(kObstacleLayer);
    go.SetTag(tag);
    go.AddComponent<engine::BoxCollider>().SetSize(size);
    return go;
  }

  // A sector object at eye height 1 under `parent` (or at the root), with its fan mesh on a child.
  SectorView& Sector(engine::Transform* parent, engine::Vector3 at, float headingDeg, float angle, float resolution,
                     float radius, AIBase::OutpostType kind = AIBase::OutpostType::NULL) {
    engine::GameObject& go = scene().CreateGameObject("Eye", parent);
    go.transform().SetLocalPosition(at);
    go.transform().SetLocalEulerAngles({0, headingDeg, 0});
    engine::GameObject& mesh = scene().CreateGameObject("ViewMesh", &go.transform());
    SectorView& v = go.AddComponent<SectorView>();
    v.viewAngle = angle;
    v.meshResolution = resolution;
    v.viewRadius = radius;
    v.obstacleMask = kMask;
    v.targetMask = 1 << kRunnerLayer;
    v.edgeResolveIterations = 4;
    v.edgeDstThreshold = 0.5f;
    v.viewMeshFilter = mesh.AddComponent<engine::MeshFilter>();
    v.m_kNowMeshRender = mesh.AddComponent<engine::MeshRenderer>();
    v.m_kOutpostType = kind;
    return v;
  }

  // A police guard named `name` at `at` facing `headingDeg`, awake, with a cone of 60° x 10
  // and a circle of 360° x 3, both looking from eye height 1.
  PoliceAI& Police(engine::Vector3 at, float headingDeg, const std::string& name = "0") {
    engine::Scene& sc = scene();
    sc.BeginBuild();
    engine::GameObject& go = sc.CreateGameObject(name);
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles({0, headingDeg, 0});
    engine::GameObject& flag = sc.CreateGameObject("Flag", &go.transform());
    PoliceAI& p = go.AddComponent<PoliceAI>();
    SectorView& cone = Sector(&go.transform(), {0, 1, 0}, 0, 60, 1, 10, AIBase::OutpostType::POLICE);
    SectorView& circle = Sector(&go.transform(), {0, 1, 0}, 0, 360, 0.1f, 3, AIBase::OutpostType::POLICE);
    cone.m_kAiBase = p;
    circle.m_kAiBase = p;
    p.m_kSectorView = cone;
    p.m_kSectorCircleView = circle;
    p.m_kViewFlagObj = flag;
    p.m_fEyeAngle = 60;
    p.m_fEyeDistance = 10;
    p.m_specialRoteTime = 0.5f;
    p.m_specialRoteDelayTime = 0.1f;
    p.m_kMaterials = {normal, alarm};
    sc.EndBuild();
    go.SetActive(false);  // wakes on the activation below, with every field set
    go.SetActive(true);
    PoliceAITestPeer::SetGameEntrance(p, s.game);
    return p;
  }

  RunnerScene s;
  std::shared_ptr<engine::Material> normal, alarm;
};

#include "game/NoNullMacro.h"
