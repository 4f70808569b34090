-- Rows the shipped database holds.
INSERT INTO baseset (softname, gs_name, gs_fr, gs_dh, gs_dz, backpath, LastBackDate,
                     wldwid_length, httx_alert, httx_days, main_treeview_width,
                     HTID_Add, HtbgID_Add, SFKID_Add, HtwyID_Add, HtspID_Add, TZID_Add)
VALUES ('岚舟合同管理系统', '', '', '', '', '123', '', 4, 1, 30, 185, 1, 1, 1, 1, 1, 1);

-- The main grid's columns with their default captions and widths, in grid order.
INSERT INTO fieldshow (id, field_name, f_name, is_show, f_width, index_id, table_name) VALUES
  (1, 'htbh', '合同编号', 1, 100, 0, 'pactinfo'),
  (2, 'htmc', '合同名称', 1, 200, 1, 'pactinfo'),
  (3, 'htfl', '合同分类', 1, 90, 2, 'pactinfo'),
  (4, 'sfklx', '收付类型', 1, 66, 3, 'pactinfo'),
  (5, 'htje', '合同金额', 1, 70, 4, 'pactinfo'),
  (6, 'money_type', '货币类型', 1, 60, 5, 'pactinfo'),
  (7, 'jsfs', '结算方式', 1, 66, 6, 'pactinfo'),
  (8, 'htqdrq', '签订日期', 1, 66, 7, 'pactinfo'),
  (9, 'htzt', '合同状态', 1, 66, 8, 'pactinfo'),
  (10, 'ssxm', '所属项目', 1, 120, 9, 'pactinfo'),
  (11, 'htxs', '合同形式', 1, 66, 10, 'pactinfo'),
  (12, 'htzxfs', '执行方式', 1, 66, 11, 'pactinfo'),
  (13, 'zrbm', '责任部门', 1, 90, 12, 'pactinfo'),
  (14, 'zrr', '责任人', 1, 66, 13, 'pactinfo'),
  (15, 'htbd', '合同标的', 1, 150, 14, 'pactinfo'),
  (16, 'start_date', '开始日期', 1, 68, 15, 'pactinfo'),
  (17, 'end_date', '结束日期', 1, 68, 16, 'pactinfo'),
  (18, 'htjf', '合同甲方', 1, 150, 17, 'pactinfo'),
  (19, 'htjf_fzr', '甲方负责人', 1, 66, 18, 'pactinfo'),
  (20, 'htyf', '合同乙方', 1, 150, 19, 'pactinfo'),
  (21, 'htyf_fzr', '乙方负责人', 1, 66, 20, 'pactinfo'),
  (22, 'htzynr', '合同主要内容', 1, 150, 21, 'pactinfo'),
  (23, 'htycqk', '合同异常情况', 1, 150, 22, 'pactinfo'),
  (24, 'dzhtlj', '电子合同路径', 1, 90, 23, 'pactinfo'),
  (25, 'swhtwz', '实物合同位置', 1, 90, 24, 'pactinfo'),
  (26, 'htsfgd', '合同归档', 1, 60, 25, 'pactinfo'),
  (27, 'ywy', '业务员', 1, 70, 26, 'pactinfo'),
  (28, 'htlrrq', '录入日期', 1, 66, 27, 'pactinfo'),
  (29, 'lrr', '录入人', 1, 66, 28, 'pactinfo'),
  (30, 'xgr', '修改人', 1, 66, 29, 'pactinfo'),
  (31, 'htxgrq', '修改日期', 1, 66, 30, 'pactinfo'),
  (32, 'bz', '备注', 1, 150, 31, 'pactinfo'),
  (33, 'zdy1', '自定义1', 1, 80, 32, 'pactinfo'),
  (34, 'zdy2', '自定义2', 1, 80, 33, 'pactinfo'),
  (35, 'zdy3', '自定义3', 1, 80, 34, 'pactinfo'),
  (36, 'zdy4', '自定义4', 1, 80, 35, 'pactinfo'),
  (37, 'zdy5', '自定义5', 1, 80, 36, 'pactinfo'),
  (38, 'zdy6', '自定义6', 1, 80, 37, 'pactinfo');

INSERT INTO zdsz (id, zd, old_name, new_name) VALUES
  (1, 'zdy1', '自定义1', '自定义1'),
  (2, 'zdy2', '自定义2', '自定义2'),
  (3, 'zdy3', '自定义3', '自定义3'),
  (4, 'zdy4', '自定义4', '自定义4'),
  (5, 'zdy5', '自定义5', '自定义5'),
  (6, 'zdy6', '自定义6', '自定义6');

-- The superuser holds every right. mkdb replaces the placeholder by the stored
-- form of the initial password.
INSERT INTO operator (
  czy, pass, xtgl_modi_pass, xtgl_add_edit_user, xtgl_setquanxian, xtgl_xtcs, xtgl_tongzhi,
  xtgl_gridset, xtgl_gridsave, base_wldwzl, base_wldwzl_add, base_wldwzl_edit,
  base_wldwzl_delete, base_wldwzl_inexcel, base_wldwfl, base_htfl, base_xmgl, base_htzt_set,
  base_htxs_set, base_zxfs_set, base_jsfs_set, base_moneytype_set, base_zrbm_set, base_zrr_set,
  base_ywy_set, base_gsxx_set, base_zdy_set, htgl_addht, htgl_copyaddht, htgl_editht,
  htgl_deleteht, htgl_viewht, htgl_batchedithtfl, htgl_batcheditzrbm, htgl_ht_inexcel,
  htgl_sfkjl_add, htgl_sfkjl_edit, htgl_sfkjl_delete, htgl_zxqk_add, htgl_zxqk_edit,
  htgl_zxqk_delete, htgl_htbg_add, htgl_htbg_edit, htgl_htbg_delete, htgl_htwy_add,
  htgl_htwy_edit, htgl_htwy_delete, htgl_htsp_add, htgl_htsp_edit, htgl_htsp_delete,
  htprint_dqht, htprint_dqht_sfkjl, htprint_dqht_zxqk, htprint_dqht_bgqk, htprint_dqht_wyqk,
  htprint_dqht_spqk, htprint_htzlinfo, htprint_htys1, htprint_htys2, htprint_report_set,
  htprint_export, tj_htsl, tj_htsfkmx, tj_htsfkhz, tj_wldwsfkhz, tj_ywysfkhz, tj_htzxqk,
  tj_htbgqk, tj_htwyqk, tj_htspqk, tj_ht_tongzhi, sjwh_sjbf, sjwh_sjhf, sjwh_sjys, sjwh_sjcsh)
VALUES (
  '系统管理员', '@ADMIN_PASS@', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
