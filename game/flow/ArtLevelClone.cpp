/*
 * Hides a level's guard posts and car placeholder on waking, and registers its fields for
 * templates.
 */
#include "game/flow/ArtLevelClone.h"

void ArtLevelClone::Awake() {
  for (const auto& post : m_kPoliceTrans) post->gameObject().SetActive(false);
  if (m_kEscapeCar) m_kEscapeCar->gameObject().SetActive(false);
}

// The quoted names are those templates use, so renaming one means changing the templates too.
void ArtLevelClone::Register(engine::TypeRegistry& r) {
  r.Component<ArtLevelClone>("ArtLevelClone")
      .Field("m_kPoliceTrans", &ArtLevelClone::m_kPoliceTrans)
      .Field("m_kEscapeCar", &ArtLevelClone::m_kEscapeCar)
      .Field("m_kCovers", &ArtLevelClone::m_kCovers)
      .Field("m_startboobWall", &ArtLevelClone::m_startboobWall)
      .Field("m_endBoobWall", &ArtLevelClone::m_endBoobWall);
}
